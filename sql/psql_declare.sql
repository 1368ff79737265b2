-- psql_declare.sql - declares morvane's nine conditional functions in the
-- current database as PSQL stored functions: no module, no file on the
-- server, no UdfAccess.  They run wherever Firebird runs and travel with the
-- database through a backup and a restore.
--
--   SQL> INPUT '/usr/share/morvane/sql/psql_declare.sql';
--
-- The names, argument orders, types and answers are those of
-- udr_declare.sql, NULL included: a NULL left or right value or operator
-- makes the condition false, and a chosen NULL comes back as NULL.  Like
-- that script it is for a database without the functions.
--
-- Strings are VARCHAR(8191) CHARACTER SET NONE unless the session chose
-- another width or character set before the script runs, as for
-- udr_declare_width.sql:
--
--   SQL> SELECT RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_WIDTH', 1024) FROM RDB$DATABASE;
--   SQL> SELECT RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_CHARSET', 'UTF8') FROM RDB$DATABASE;
--
-- (the width in characters, at most 32765 bytes in all; the operator stays
-- VARCHAR(255) CHARACTER SET NONE).  A longer value is refused before the
-- call with "string right truncation".
--
-- How the bodies answer as the modules do:
-- - Strings compare as unsigned bytes, a shorter prefix first, through
--   OCTETS (where Firebird pads the shorter value with NUL bytes, not with
--   blanks).  A value ends at its first NUL byte, as the modules read it,
--   except in OCTETS, where NUL is a byte like any other and the length
--   breaks a tie that the padding leaves.  A chosen value comes back whole.
-- - The operator ends at its first NUL byte, as the modules read it, and
--   then matches by its exact bytes in OCTETS, so that no blank after a
--   token passes for it ('= ' is no '=').
-- - "$" holds where the left value is not empty and occurs in the right.
-- - Firebird's own comparison of doubles puts a NaN below everything in
--   both directions, so "<" and "<=" are asked with the sides swapped,
--   which gives IEEE 754's answers: with a NaN on either side only "<>"
--   holds.
-- - Timestamps compare in whole seconds: DATEDIFF drops each value's
--   fraction.
SET AUTODDL OFF;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE width INTEGER;
  DECLARE charset VARCHAR(63);
  DECLARE bytes SMALLINT;
  DECLARE s VARCHAR(100);
  DECLARE n VARCHAR(40) = 'DOUBLE PRECISION';
  DECLARE t VARCHAR(40) = 'TIMESTAMP';
  DECLARE kinds VARCHAR(40) = 'SS SN ST NS NN NT TS TN TT ';
  DECLARE kind CHAR(2);
  DECLARE x VARCHAR(100);
  DECLARE y VARCHAR(100);
  DECLARE i INTEGER = 1;

  -- The body of one of the nine as a PSQL function, after AS: one
  -- statement a line (no text of a body holds '; '), under a first line
  -- that marks it as this edition's.  kind: the letters after IF_; bytes:
  -- the longer of its two string operands, in bytes; cut: whether string
  -- operands end at their first NUL byte (all but OCTETS, and every one
  -- under legacy rules); nulls: NULL for SQL's NULL rules, or the legacy
  -- module's convention of each argument, N where it was declared with
  -- the NULL keyword and V where it was not.  The mark holds the rules and
  -- a hash of the rest with its blanks and line ends left out, so that a
  -- function whose body was edited, or folded onto other lines, is told
  -- apart from one as this wrote it.
  DECLARE FUNCTION psql_body (kind CHAR(2), bytes INTEGER, cut BOOLEAN, nulls VARCHAR(5))
    RETURNS VARCHAR(8000) AS
    DECLARE locals VARCHAR(1000) = '';
    DECLARE prologue VARCHAR(1000) = '';
    DECLARE test VARCHAR(4000) = '';
    DECLARE condition VARCHAR(2000);
    DECLARE answer VARCHAR(3000);
    DECLARE ordered VARCHAR(1000);
    DECLARE numbers VARCHAR(1000);
    DECLARE op3 VARCHAR(100);
    DECLARE third VARCHAR(100);
    DECLARE stand_in VARCHAR(100);
    DECLARE body VARCHAR(8000);
    DECLARE i SMALLINT = 1;
  BEGIN
    -- The operator's first three bytes, and its third alone, as OCTETS.
    -- OCTETS pads with NUL, so '=' and NUL match x'3D' as they should (the
    -- token ends at its first NUL); the one token a NUL leaves behind that
    -- padding cannot match, a one-byte token, NUL and another byte, is
    -- matched by the WHENs that end each CASE, read only where no other
    -- matched.  No token is longer than two bytes, so three tell.
    op3 = 'LEFT(CAST(op AS VARCHAR(255) CHARACTER SET OCTETS), 3)';
    third = 'SUBSTRING(CAST(op AS VARCHAR(255) CHARACTER SET OCTETS) FROM 3 FOR 1)';
    -- An order operator against @, the sign of the comparison's outcome,
    -- and against the two numbers: "<" and "<=" asked with the sides swapped.
    ordered = 'CASE %o WHEN x''3D'' THEN @ = 0 WHEN x''3C3E'' THEN @ <> 0 ' ||
      'WHEN x''3C'' THEN @ < 0 WHEN x''3E'' THEN @ > 0 WHEN x''3C3D'' THEN @ <= 0 WHEN x''3E3D'' THEN @ >= 0 ' ||
      'WHEN x''3D00'' || %3 THEN @ = 0 WHEN x''3C00'' || %3 THEN @ < 0 WHEN x''3E00'' || %3 THEN @ > 0 END';
    numbers = 'CASE %o WHEN x''3D'' THEN left_value = right_value WHEN x''3C3E'' THEN left_value <> right_value ' ||
      'WHEN x''3C'' THEN right_value > left_value WHEN x''3E'' THEN left_value > right_value ' ||
      'WHEN x''3C3D'' THEN right_value >= left_value WHEN x''3E3D'' THEN left_value >= right_value ' ||
      'WHEN x''3D00'' || %3 THEN left_value = right_value WHEN x''3C00'' || %3 THEN right_value > left_value ' ||
      'WHEN x''3E00'' || %3 THEN left_value > right_value END';
    IF (LEFT(kind, 1) = 'S' OR (nulls IS NOT NULL AND RIGHT(kind, 1) = 'S')) THEN
      locals = 'DECLARE p INTEGER; ';
    IF (LEFT(kind, 1) = 'S') THEN
      locals = locals || 'DECLARE o VARCHAR(3) CHARACTER SET OCTETS; DECLARE h BOOLEAN; DECLARE c INTEGER; ' ||
        'DECLARE l VARCHAR(' || bytes || ') CHARACTER SET OCTETS; ' ||
        'DECLARE r VARCHAR(' || bytes || ') CHARACTER SET OCTETS; ';
    IF (RIGHT(kind, 1) = 'N') THEN
      locals = locals || 'DECLARE v DOUBLE PRECISION; ';

    -- Legacy rules: a NULL reaches the legacy module as its kind's
    -- stand-in ('', 0, or 1858-11-17 00:00:00) where the argument was
    -- declared without NULL, and as a null pointer where it was declared
    -- with it, which a string operand reads as '' and a number result
    -- returns as 0; a NULL operator matches nothing either way.
    WHILE (nulls IS NOT NULL AND i <= 5) DO
    BEGIN
      stand_in = DECODE(SUBSTRING(kind FROM IIF(i IN (1, 3), 1, 2) FOR 1),
        'S', '''''', 'N', '0', 'T', 'CAST(''1858-11-17 00:00:00'' AS TIMESTAMP)');
      IF (i <> 2 AND (SUBSTRING(nulls FROM i FOR 1) = 'V' OR
                      (i IN (1, 3) AND LEFT(kind, 1) = 'S') OR (i IN (4, 5) AND RIGHT(kind, 1) = 'N'))) THEN
        prologue = prologue || 'IF (' || DECODE(i, 1, 'left_value', 3, 'right_value', 4, 'then_value', 'else_value') ||
          ' IS NULL) THEN ' || DECODE(i, 1, 'left_value', 3, 'right_value', 4, 'then_value', 'else_value') ||
          ' = ' || stand_in || '; ';
      i = i + 1;
    END

    -- Numbers and timestamps: the whole test in one expression, which a
    -- PSQL body runs faster than the same work in several statements.
    IF (LEFT(kind, 1) = 'N') THEN
      condition = REPLACE(REPLACE(numbers, '%o', op3), '%3', third);
    ELSE IF (LEFT(kind, 1) = 'T') THEN
      condition = REPLACE(REPLACE(REPLACE(ordered, '%o', op3), '%3', third), '@',
        'DATEDIFF(SECOND FROM right_value TO left_value)');
    ELSE
    BEGIN
      condition = 'h';
      test = 'o = ' || op3 || '; l = left_value; r = right_value; ' ||
        'IF (o = x''24'' OR o = x''2400'' || SUBSTRING(o FROM 3)) THEN ';
      IF (NOT cut) THEN
        -- NUL is an ordinary byte: the padded comparison, then the length.
        test = test || 'h = OCTET_LENGTH(l) > 0 AND POSITION(l IN r) > 0; ' ||
          'ELSE BEGIN c = CASE WHEN l = r THEN SIGN(OCTET_LENGTH(l) - OCTET_LENGTH(r)) ' ||
          'WHEN l < r THEN -1 WHEN l > r THEN 1 END; ';
      ELSE
        -- Values end at their first NUL.  "$": the left value cut at its
        -- NUL occurs in the right one before any NUL of it.  Order: the
        -- padded comparison of the whole values gives the same answer
        -- unless both agree up to and including the first NUL of the
        -- shorter one (its end reads as NUL), which makes them equal once
        -- cut.  That is asked only where the comparison found them
        -- different, by a search of the shorter value for a NUL: equal
        -- values are read once, by the comparison, and different ones by
        -- the comparison up to their first difference and the search.
        -- Where long values differ within their first 64 bytes, no NUL
        -- after those can matter: the search reads those 64 alone.
        test = test || 'BEGIN p = POSITION(x''00'' IN l); IF (p > 0) THEN l = LEFT(l, p - 1); ' ||
          'p = POSITION(l IN r); h = OCTET_LENGTH(l) > 0 AND p > 0 AND POSITION(x''00'' IN LEFT(r, p)) = 0; END ' ||
          'ELSE BEGIN c = CASE WHEN l = r THEN 0 WHEN l < r THEN -1 WHEN l > r THEN 1 END; ' ||
          'IF (c <> 0) THEN BEGIN ' ||
          'IF (OCTET_LENGTH(l) > 64 AND LEFT(l, 64) <> LEFT(r, 64)) THEN BEGIN l = LEFT(l, 64); r = LEFT(r, 64); END ' ||
          'IF (OCTET_LENGTH(l) <= OCTET_LENGTH(r)) THEN p = POSITION(x''00'' IN l); ' ||
          'ELSE p = POSITION(x''00'' IN r); ' ||
          'IF (p = 0) THEN p = MINVALUE(OCTET_LENGTH(l), OCTET_LENGTH(r)) + 1; ' ||
          'IF (LEFT(l, p) = LEFT(r, p)) THEN c = 0; END ';
      test = test || 'h = ' || REPLACE(REPLACE(REPLACE(ordered, '%o', 'o'), '%3', 'SUBSTRING(o FROM 3)'), '@', 'c') ||
        '; END ';
    END

    IF (RIGHT(kind, 1) = 'N') THEN
      -- A NaN is below both bounds, an infinity beyond one; NaN alone
      -- differs from itself.
      answer = 'v = IIF(' || condition || ', then_value, else_value); ' ||
        'IF (v < -1.7976931348623157e308 OR v > 1.7976931348623157e308) THEN ' ||
        'IF (v <> v) THEN EXCEPTION MORVANE_NOT_FINITE ''Invalid floating point value returned by IF_' || kind ||
        '''; ELSE EXCEPTION MORVANE_NOT_FINITE ''Floating point overflow in result from IF_' || kind || '''; ' ||
        'RETURN v; ';
    ELSE IF (nulls IS NOT NULL AND RIGHT(kind, 1) = 'S') THEN
      -- A legacy result was a C string: it ends at its first NUL.
      answer = 'IF (' || condition || ') THEN BEGIN p = POSITION(ASCII_CHAR(0) IN then_value); ' ||
        'RETURN IIF(p > 0, LEFT(then_value, p - 1), then_value); END ' ||
        'p = POSITION(ASCII_CHAR(0) IN else_value); RETURN IIF(p > 0, LEFT(else_value, p - 1), else_value); ';
    ELSE
      answer = 'IF (' || condition || ') THEN RETURN then_value; RETURN else_value; ';

    body = REPLACE(locals || 'BEGIN ' || prologue || test || answer, '; ', ';' || ASCII_CHAR(10)) || 'END';
    RETURN '-- morvane PSQL edition: IF_' || kind || ' ' || COALESCE('legacy:' || nulls, 'SQL NULL rules') ||
      ', check ' || HASH(REPLACE(REPLACE(REPLACE(body, ' ', ''), ASCII_CHAR(10), ''), ASCII_CHAR(13), '')) ||
      ASCII_CHAR(10) || body;
  END
BEGIN
  -- A whole number of characters, nothing else (1.5 or abc stop here, with
  -- the setting named in the conversion error).
  s = TRIM(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_WIDTH'), '8191'));
  IF (s NOT SIMILAR TO '[0-9]{1,5}') THEN
    width = CAST('MORVANE_WIDTH: a whole number, 1 to 32765 bytes' AS INTEGER);
  width = CAST(s AS INTEGER);
  charset = UPPER(TRIM(COALESCE(RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_CHARSET'), 'NONE')));
  -- Only a character set the database knows, by its own name; a wrong
  -- setting stops here with its reason in the conversion error.
  SELECT TRIM(RDB$CHARACTER_SET_NAME), RDB$BYTES_PER_CHARACTER FROM RDB$CHARACTER_SETS
    WHERE RDB$CHARACTER_SET_NAME = :charset INTO charset, bytes;
  IF (bytes IS NULL) THEN
    width = CAST('MORVANE_CHARSET: no such character set' AS INTEGER);
  IF (width < 1 OR width * bytes > 32765) THEN
    width = CAST('MORVANE_WIDTH: 1 to 32765 bytes' AS INTEGER);
  s = 'VARCHAR(' || width || ') CHARACTER SET ' || charset;

  -- A chosen number that is NaN or infinite cannot be a result: the
  -- modules refuse it, and so do these functions, with this exception (a
  -- bound parameter, or a column filled by one, is the only way such a
  -- number reaches them).  Created here, once the settings passed, so that
  -- a refused setting leaves nothing behind.
  EXECUTE STATEMENT 'CREATE EXCEPTION MORVANE_NOT_FINITE ''a chosen number is NaN or infinite''';

  WHILE (i < CHAR_LENGTH(kinds)) DO
  BEGIN
    kind = SUBSTRING(kinds FROM i FOR 2);
    x = DECODE(LEFT(kind, 1), 'S', s, 'N', n, 'T', t);
    y = DECODE(RIGHT(kind, 1), 'S', s, 'N', n, 'T', t);
    EXECUTE STATEMENT 'CREATE FUNCTION IF_' || kind || ' (left_value ' || x ||
      ', op VARCHAR(255) CHARACTER SET NONE, right_value ' || x || ', then_value ' || y ||
      ', else_value ' || y || ') RETURNS ' || y || ' DETERMINISTIC AS' || ASCII_CHAR(10) ||
      psql_body(kind, width * bytes, charset <> 'OCTETS', NULL);
    i = i + 3;
  END
END^
SET TERM ; ^
COMMIT;
SET AUTODDL ON;
