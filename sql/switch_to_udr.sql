-- switch_to_udr.sql - moves a database's legacy declarations of morvane's
-- nine functions onto the UDR module, in place, keeping every answer.
--
-- Rehearse first: rehearse_switch_to_udr.sql, beside this file, prints the
-- plan, the exact statements this script runs, in order, as an isql
-- script, and changes nothing.  Then switch (or run the saved plan):
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_udr.sql /path/to/database.fdb
--   isql-fb -user SYSDBA -i switch_to_udr.sql /path/to/database.fdb
--
-- Run it as SYSDBA, as the database's owner, or with the role RDB$ADMIN
-- (-role RDB$ADMIN): only they see every other connection.  The UDR
-- module, libmorvane_udr.so (morvane_udr.dll), must be installed where the
-- server's UDR engine finds it; the legacy module need not be there, and
-- UdfAccess may be None.  Back the database up first: a switched function
-- cannot be turned back into a legacy one.
--
-- Each DECLARE EXTERNAL FUNCTION whose module is morvane and whose entry
-- point is one of the nine is altered, not dropped, so views, procedures,
-- triggers, computed columns, constraints, indexes and grants that use it
-- stay as they are.  Every argument keeps its length and character set
-- (CSTRING(n) becomes VARCHAR(n)), and the external name records, argument
-- by argument, whether it was declared with the NULL keyword, so that the
-- UDR module treats NULL exactly as the legacy module did.
--
-- No index is touched: the keys the legacy module made are the keys the
-- UDR module makes.  The declarations change in a transaction of their
-- own, and only in the catalogue, so that whatever stops it (an error, a
-- COMMIT that fails, isql or the server killed) leaves every index as it
-- was and the database either switched or not.  It never waits: a function
-- another connection holds makes that COMMIT fail at once.  The switch is
-- refused while another connection is attached, whose compiled statements
-- would go on with the old declarations.
--
-- Then check_indexes.sql, beside this file, checks each active expression
-- index that reaches a function on the UDR module, reading only.  A run
-- that stops before its last line is simply run again: it switches what
-- is left and checks every such index anew.
--
-- With USER_SESSION.MORVANE_TARGET set to PSQL (switch_to_psql.sql and
-- rehearse_switch_to_psql.sql, beside this file, set it), the target is
-- the PSQL edition instead: the legacy declarations and those of the UDR
-- module are altered into the PSQL bodies psql_declare.sql writes, each
-- argument of its type and each NULL convention kept by the body, with
-- the exception MORVANE_NOT_FINITE created first where it is missing; and
-- with the UDR module as the target, functions of the PSQL edition (known
-- by their body, which must be the one the edition writes) go back onto
-- it with their NULL conventions.  Everything else is the same.
--
-- Left alone, and reported: functions of other modules, and declarations
-- the UDR module cannot stand in for (BY DESCRIPTOR arguments, FREE_IT or
-- RETURNS PARAMETER results, other types or argument counts, names that a
-- dialect 1 database cannot quote or that a plan cannot show).
SET BAIL ON;
SET AUTODDL OFF;
SET HEADING OFF;
COMMIT;
SET TRANSACTION NO WAIT;
SET TERM ^ ;

-- Each report line is one row, and rows longer than an 80-column terminal
-- are folded: isql pads every row to the width of its column, so the column
-- is no wider than a terminal, and a longer line goes on in rows of its own.
-- Every line is one isql reads: a statement, or a comment.
EXECUTE BLOCK RETURNS (report_row VARCHAR(78) CHARACTER SET UTF8) AS
  -- Codes of the system tables.  RDB$FIELD_TYPE:
  DECLARE CSTRING_TYPE SMALLINT = 40;
  DECLARE DOUBLE_TYPE SMALLINT = 27;
  DECLARE TIMESTAMP_TYPE SMALLINT = 35;
  -- RDB$MECHANISM of an argument or result:
  DECLARE BY_VALUE SMALLINT = 0;
  DECLARE BY_REFERENCE SMALLINT = 1;
  DECLARE BY_DESCRIPTOR SMALLINT = 2;
  DECLARE BY_REFERENCE_WITH_NULL SMALLINT = 5;  -- declared with NULL
  DECLARE FREE_IT SMALLINT = -1;
  -- A VARCHAR holds at most this many bytes.
  DECLARE VARCHAR_BYTES INTEGER = 32765;
  -- The longest token a folded statement can hold on a row of its own.
  DECLARE TOKEN_CHARACTERS SMALLINT = 76;

  DECLARE report VARCHAR(2000) CHARACTER SET UTF8;
  DECLARE rehearsal BOOLEAN;
  DECLARE db_dialect SMALLINT;
  -- Whether the catalogue holds schemas: every name below is then a
  -- schema and a name.
  DECLARE has_schemas BOOLEAN;
  -- Whether any call of a legacy external function kills this engine before
  -- the module is entered (Firebird 6.0, and, to be safe, any later one),
  -- as does a restore that builds an index through one (gbak -c without -i).
  DECLARE legacy_kills BOOLEAN;
  DECLARE fn_schema VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_label VARCHAR(300) CHARACTER SET UTF8;
  DECLARE fn_target VARCHAR(300) CHARACTER SET UTF8;
  DECLARE fn_users INTEGER;
  DECLARE fn_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_module VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_entry VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_engine VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_legacy SMALLINT;
  DECLARE fn_return SMALLINT;
  DECLARE fn_reason VARCHAR(300) CHARACTER SET UTF8;
  DECLARE fn_arguments VARCHAR(1000) CHARACTER SET UTF8;
  DECLARE fn_returns VARCHAR(100) CHARACTER SET UTF8;
  DECLARE fn_nulls VARCHAR(5);
  DECLARE fn_notes VARCHAR(300) CHARACTER SET UTF8;
  DECLARE arg_count SMALLINT;
  DECLARE arg_position SMALLINT;
  DECLARE arg_mechanism SMALLINT;
  DECLARE arg_type SMALLINT;
  DECLARE arg_length INTEGER;
  DECLARE arg_charset VARCHAR(63) CHARACTER SET UTF8;
  DECLARE arg_bytes SMALLINT;
  DECLARE arg_sql_type VARCHAR(100) CHARACTER SET UTF8;
  DECLARE arg_what VARCHAR(20);
  DECLARE statement_text VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE statement_line VARCHAR(2000) CHARACTER SET UTF8;
  -- The target: the UDR module, or with USER_SESSION.MORVANE_TARGET set to
  -- PSQL (switch_to_psql.sql sets it), the PSQL edition, whose functions
  -- are PSQL bodies that psql_body below writes, as psql_declare.sql does.
  DECLARE to_psql BOOLEAN;
  -- What a declaration of the nine answers by: its NULL convention for
  -- the legacy module, argument by argument (NULL: SQL's own rules), the
  -- bytes of its longer string operand, whether its string operands end
  -- at a NUL byte, and, for a PSQL function, its source if it begins with
  -- the mark psql_body writes.
  DECLARE fn_source BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE fn_bytes INTEGER;
  DECLARE fn_octets SMALLINT;
  DECLARE fn_rules VARCHAR(5);
  DECLARE fn_body VARCHAR(8000) CHARACTER SET UTF8;
  -- The plan's statements, each ended by a record separator (no name
  -- holds one, and a PSQL body holds line feeds): the last ones in
  -- plan_tail, the rest in plan_text, so that keeping a statement copies
  -- little however many there are.
  DECLARE plan_text BLOB SUB_TYPE TEXT CHARACTER SET UTF8 = '';
  DECLARE plan_tail VARCHAR(8000) CHARACTER SET UTF8 = '';
  DECLARE plan_length INTEGER;
  DECLARE plan_read INTEGER = 0;
  DECLARE plan_piece VARCHAR(8000) CHARACTER SET UTF8 = '';
  DECLARE switched_count INTEGER = 0;
  -- The schemas whose exception MORVANE_NOT_FINITE is there or planned.
  DECLARE exception_schemas VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE exception_target VARCHAR(150) CHARACTER SET UTF8;
  DECLARE exception_missing BOOLEAN;
  DECLARE exception_count INTEGER;
  DECLARE others INTEGER;
  DECLARE stranded INTEGER = 0;
  DECLARE SEPARATOR CHAR(1);
  DECLARE LINE_FEED CHAR(1);
  DECLARE MARK VARCHAR(30) = '-- morvane PSQL edition: ';

  -- A name as a statement may write it: in quotes in dialect 3, where it
  -- may hold anything; bare in dialect 1, where only a plain name is
  -- possible, and NULL for any other.
  DECLARE FUNCTION quoted (name VARCHAR(63) CHARACTER SET UTF8, dialect SMALLINT)
    RETURNS VARCHAR(130) CHARACTER SET UTF8 AS
  BEGIN
    IF (dialect <> 1) THEN
      RETURN '"' || REPLACE(name, '"', '""') || '"';
    IF (name SIMILAR TO '[A-Z][A-Z0-9_$]*') THEN
      RETURN name;
    RETURN NULL;
  END

  -- The declarations outside packages and the system's, in the order of
  -- their names: with their schemas where the catalogue holds them (read
  -- through EXECUTE STATEMENT, as an engine without schemas has no such
  -- column), with NULL for it where it does not.  Names are kept whole:
  -- system tables pad them with blanks on the right, and a quoted name may
  -- begin with one.  A PSQL function's source comes with it where it
  -- begins with the mark of the PSQL edition.
  DECLARE PROCEDURE declarations (has_schemas BOOLEAN, mark VARCHAR(30))
    RETURNS (fn_schema VARCHAR(63) CHARACTER SET UTF8, fn_name VARCHAR(63) CHARACTER SET UTF8,
             fn_module VARCHAR(255) CHARACTER SET UTF8, fn_entry VARCHAR(255) CHARACTER SET UTF8,
             fn_engine VARCHAR(63) CHARACTER SET UTF8, fn_legacy SMALLINT, fn_return SMALLINT,
             fn_source BLOB SUB_TYPE TEXT CHARACTER SET UTF8) AS
  BEGIN
    IF (NOT has_schemas) THEN
      FOR SELECT NULL, TRIM(TRAILING FROM f.RDB$FUNCTION_NAME), TRIM(f.RDB$MODULE_NAME), TRIM(f.RDB$ENTRYPOINT),
                 TRIM(f.RDB$ENGINE_NAME), f.RDB$LEGACY_FLAG, f.RDB$RETURN_ARGUMENT,
                 CASE WHEN f.RDB$ENGINE_NAME IS NULL AND f.RDB$FUNCTION_SOURCE STARTING WITH :mark
                      THEN f.RDB$FUNCTION_SOURCE END
            FROM RDB$FUNCTIONS f
            WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL
            ORDER BY f.RDB$FUNCTION_NAME
            INTO fn_schema, fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return, fn_source DO
        SUSPEND;
    ELSE
      FOR EXECUTE STATEMENT (
        'SELECT TRIM(TRAILING FROM f.RDB$SCHEMA_NAME), TRIM(TRAILING FROM f.RDB$FUNCTION_NAME), ' ||
        'TRIM(f.RDB$MODULE_NAME), TRIM(f.RDB$ENTRYPOINT), TRIM(f.RDB$ENGINE_NAME), f.RDB$LEGACY_FLAG, ' ||
        'f.RDB$RETURN_ARGUMENT, CASE WHEN f.RDB$ENGINE_NAME IS NULL AND f.RDB$FUNCTION_SOURCE STARTING WITH :mark ' ||
        'THEN f.RDB$FUNCTION_SOURCE END FROM RDB$FUNCTIONS f ' ||
        'WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL ' ||
        'ORDER BY f.RDB$SCHEMA_NAME, f.RDB$FUNCTION_NAME') (mark := mark)
          INTO fn_schema, fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return, fn_source DO
        SUSPEND;
  END

  -- The arguments of one declaration (position 0 is its result), with the
  -- character set of each string.  A legacy declaration holds them in
  -- its arguments; a UDR or PSQL one in the domain each argument has,
  -- where a VARCHAR reads here as a legacy CSTRING of its bytes, and each
  -- as passed the way the legacy module takes it.
  DECLARE PROCEDURE arguments (fn_schema VARCHAR(63) CHARACTER SET UTF8, fn_name VARCHAR(63) CHARACTER SET UTF8,
                               legacy BOOLEAN)
    RETURNS (arg_position SMALLINT, arg_mechanism SMALLINT, arg_type SMALLINT, arg_length INTEGER,
             arg_charset VARCHAR(63) CHARACTER SET UTF8, arg_bytes SMALLINT) AS
    DECLARE holder CHAR(1) = 'a';
    DECLARE columns VARCHAR(200) = 'a.RDB$MECHANISM, a.RDB$FIELD_TYPE, a.RDB$FIELD_LENGTH';
  BEGIN
    IF (NOT legacy) THEN
    BEGIN
      holder = 'd';
      columns = 'IIF(a.RDB$ARGUMENT_POSITION = 0 AND d.RDB$FIELD_TYPE = 27, 0, 1), ' ||
                'IIF(d.RDB$FIELD_TYPE = 37, 40, d.RDB$FIELD_TYPE), d.RDB$FIELD_LENGTH';
    END
    FOR EXECUTE STATEMENT (
      'SELECT a.RDB$ARGUMENT_POSITION, ' || columns || ', TRIM(c.RDB$CHARACTER_SET_NAME), ' ||
      'COALESCE(c.RDB$BYTES_PER_CHARACTER, 1) FROM RDB$FUNCTION_ARGUMENTS a ' ||
      'LEFT JOIN RDB$FIELDS d ON d.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE' ||
      IIF(fn_schema IS NULL, '', ' AND d.RDB$SCHEMA_NAME = a.RDB$FIELD_SOURCE_SCHEMA_NAME') ||
      ' LEFT JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = ' || holder || '.RDB$CHARACTER_SET_ID ' ||
      'WHERE a.RDB$FUNCTION_NAME = :fn_name AND a.RDB$PACKAGE_NAME IS NULL' ||
      IIF(fn_schema IS NULL, ' AND CAST(:fn_schema AS VARCHAR(63)) IS NULL', ' AND a.RDB$SCHEMA_NAME = :fn_schema') ||
      ' ORDER BY a.RDB$ARGUMENT_POSITION')
        (fn_schema := fn_schema, fn_name := fn_name)
        INTO arg_position, arg_mechanism, arg_type, arg_length, arg_charset, arg_bytes DO
      SUSPEND;
  END

  -- How many objects use a declaration (views, procedures, triggers,
  -- computed columns, constraints, indexes...).
  DECLARE FUNCTION use_count (fn_schema VARCHAR(63) CHARACTER SET UTF8, fn_name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS INTEGER AS
    DECLARE counted INTEGER;
  BEGIN
    IF (fn_schema IS NULL) THEN
      SELECT COUNT(*) FROM RDB$DEPENDENCIES
        WHERE RDB$DEPENDED_ON_NAME = :fn_name AND RDB$DEPENDED_ON_TYPE = 15 INTO counted;
    ELSE
      EXECUTE STATEMENT (
        'SELECT COUNT(*) FROM RDB$DEPENDENCIES WHERE RDB$DEPENDED_ON_SCHEMA_NAME = :fn_schema ' ||
        'AND RDB$DEPENDED_ON_NAME = :fn_name AND RDB$DEPENDED_ON_TYPE = 15')
        (fn_schema := fn_schema, fn_name := fn_name) INTO counted;
    RETURN counted;
  END

  -- The module file a legacy declaration names, in lower case, without
  -- its folder: 'C:\...\UDF\MORVANE.DLL' is 'morvane.dll'.
  DECLARE FUNCTION module_file (module VARCHAR(255) CHARACTER SET UTF8)
    RETURNS VARCHAR(255) CHARACTER SET UTF8 AS
  BEGIN
    module = REVERSE(REPLACE(LOWER(module), '\', '/'));
    IF (POSITION('/' IN module) > 0) THEN
      module = LEFT(module, POSITION('/' IN module) - 1);
    RETURN REVERSE(module);
  END

  -- Whether a text holds a control character (a line feed, say), which
  -- would end a line of the plan where isql reads on.
  DECLARE FUNCTION has_control (name VARCHAR(255) CHARACTER SET UTF8) RETURNS BOOLEAN AS
    DECLARE code SMALLINT = 1;
  BEGIN
    WHILE (code < 32) DO
    BEGIN
      IF (POSITION(ASCII_CHAR(code) IN name) > 0) THEN
        RETURN TRUE;
      code = code + 1;
    END
    RETURN FALSE;
  END

  -- A line of the plan in rows of at most 78 characters.  A comment
  -- ("-- ...") breaks at a blank where there is one, and goes on in rows
  -- that begin with "--   "; its control characters are shown as '?', so
  -- that no name in it ends the comment.  A statement breaks only at a
  -- blank outside quotes (between two tokens), and goes on in rows that
  -- begin with two blanks.
  DECLARE PROCEDURE folded (line VARCHAR(2000) CHARACTER SET UTF8)
    RETURNS (part VARCHAR(78) CHARACTER SET UTF8) AS
    DECLARE width SMALLINT = 78;
    DECLARE comment BOOLEAN;
    DECLARE go_on VARCHAR(5);
    DECLARE code SMALLINT = 1;
    DECLARE pos SMALLINT;
    DECLARE cut SMALLINT;
    DECLARE quote CHAR(1);
    DECLARE c CHAR(1) CHARACTER SET UTF8;
  BEGIN
    comment = line STARTING WITH '--';
    go_on = '  ';
    IF (comment) THEN
      go_on = '--   ';
    WHILE (comment AND code < 32) DO
    BEGIN
      line = REPLACE(line, ASCII_CHAR(code), '?');
      code = code + 1;
    END
    WHILE (CHAR_LENGTH(line) > width) DO
    BEGIN
      -- The last blank that may end this row (a statement's first one
      -- after the width, where a token is longer than a row).
      cut = 0;
      pos = 1;
      quote = NULL;
      WHILE (pos <= CHAR_LENGTH(line) AND (pos <= width + 1 OR (cut = 0 AND NOT comment))) DO
      BEGIN
        c = SUBSTRING(line FROM pos FOR 1);
        IF (NOT comment AND quote IS NULL AND c IN ('"', '''')) THEN
          quote = c;
        ELSE IF (quote = c) THEN
          quote = NULL;
        ELSE IF (c = ' ' AND quote IS NULL AND pos > CHAR_LENGTH(go_on) + 1) THEN
          cut = pos;
        pos = pos + 1;
      END
      IF (cut = 0 AND comment) THEN
        cut = width + 1;
      IF (cut = 0) THEN
        LEAVE;
      part = LEFT(line, cut - 1);
      SUSPEND;
      line = go_on || TRIM(LEADING FROM SUBSTRING(line FROM cut));
    END
    part = line;
    SUSPEND;
  END

  -- A text without its blanks and line ends: two bodies that differ only
  -- in where a plan folded their lines are the same.
  DECLARE FUNCTION bare (body BLOB SUB_TYPE TEXT CHARACTER SET UTF8) RETURNS BLOB SUB_TYPE TEXT CHARACTER SET UTF8 AS
  BEGIN
    RETURN REPLACE(REPLACE(REPLACE(body, ' ', ''), ASCII_CHAR(10), ''), ASCII_CHAR(13), '');
  END

  -- Whether a body is one the PSQL edition wrote, if not the one it writes
  -- now: an earlier release's body, under its mark, whose check is still
  -- the hash of the body below it.  Its answers are the edition's, so it
  -- may go onto the UDR module; a body changed by hand no longer matches.
  DECLARE FUNCTION sealed (source BLOB SUB_TYPE TEXT CHARACTER SET UTF8) RETURNS BOOLEAN AS
    DECLARE cut INTEGER;
    DECLARE mark VARCHAR(200) CHARACTER SET UTF8;
  BEGIN
    cut = POSITION(ASCII_CHAR(10) IN source);
    IF (cut NOT BETWEEN 2 AND 200) THEN
      RETURN FALSE;
    mark = CAST(SUBSTRING(source FROM 1 FOR cut - 1) AS VARCHAR(200) CHARACTER SET UTF8);
    RETURN mark SIMILAR TO '\-\- morvane PSQL edition: IF\_[SNT]{2} (legacy:[NV]{5}|SQL NULL rules), check \-?[0-9]+' ESCAPE '\'
      AND mark = LEFT(mark, POSITION(', check ' IN mark) + 7) ||
        HASH(REPLACE(REPLACE(REPLACE(SUBSTRING(source FROM cut + 1), ' ', ''), ASCII_CHAR(10), ''), ASCII_CHAR(13), ''));
  END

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
  rehearsal = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'REHEARSAL';
  to_psql = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_TARGET') IS NOT DISTINCT FROM 'PSQL';
  SEPARATOR = ASCII_CHAR(30);
  exception_schemas = SEPARATOR;
  LINE_FEED = ASCII_CHAR(10);
  IF (RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_TARGET') NOT IN ('UDR', 'PSQL')) THEN
  BEGIN
    report = '-- refused: MORVANE_TARGET is UDR (the default) or PSQL';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report = RDB$GET_CONTEXT('SYSTEM', 'the switch stopped (see above): nothing was changed');
  END
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;
  has_schemas = EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                     WHERE RDB$RELATION_NAME = 'RDB$FUNCTIONS' AND RDB$FIELD_NAME = 'RDB$SCHEMA_NAME');
  -- The one place that says which engines die in a legacy call.
  legacy_kills = CAST(LEFT(RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'),
                           POSITION('.' IN RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION')) - 1) AS INTEGER) >= 6;

  -- Only SYSDBA, the owner and the role RDB$ADMIN see every connection;
  -- the refusal below while others are attached needs that.
  IF (CURRENT_USER <> 'SYSDBA' AND CURRENT_ROLE <> 'RDB$ADMIN' AND CURRENT_USER IS DISTINCT FROM
      (SELECT TRIM(TRAILING FROM RDB$OWNER_NAME) FROM RDB$RELATIONS
        WHERE RDB$RELATION_NAME = 'RDB$DATABASE')) THEN
  BEGIN
    report = '-- refused: run it as SYSDBA, as the database''s owner, or with the role RDB$ADMIN';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report = RDB$GET_CONTEXT('SYSTEM', 'the switch stopped (see above): nothing was changed');
  END

  IF (rehearsal) THEN
  BEGIN
    report = '-- The plan of ' || TRIM(IIF(to_psql, 'switch_to_psql.sql', 'switch_to_udr.sql')) ||
             ' for this database: the statements it runs, in order.' ||
             '  Saved beside check_indexes.sql, it runs with isql as it is, with no other connection' ||
             ' attached, and does what the switch does.';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report_row = 'SET BAIL ON;';
    SUSPEND;
    report_row = 'SET AUTODDL OFF;';
    SUSPEND;
    report_row = 'COMMIT;';
    SUSPEND;
    report_row = 'SET TRANSACTION NO WAIT;';
    SUSPEND;
  END

  -- Discovery, reading only: each declaration, and the statement that
  -- switches it or why it is left alone.  A report names it with its
  -- schema where there is one.
  FOR SELECT fn_schema, fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return, fn_source
        FROM declarations(:has_schemas, :MARK)
        INTO fn_schema, fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return, fn_source DO
  BEGIN
    -- Named with its schema where there is one ("APP"."IF_NN"); a statement
    -- cannot name it where a part cannot be written (NULL).
    fn_label = fn_name;
    fn_target = quoted(fn_name, db_dialect);
    IF (fn_schema IS NOT NULL) THEN
    BEGIN
      fn_label = quoted(fn_schema, 3) || '.' || quoted(fn_name, 3);
      fn_target = quoted(fn_schema, db_dialect) || '.' || fn_target;
    END
    fn_reason = NULL;
    fn_arguments = '';
    fn_nulls = '';
    fn_notes = '';
    fn_returns = NULL;
    arg_count = 0;

    fn_rules = NULL;
    fn_bytes = 0;
    fn_octets = 0;

    -- Where it is now: on the UDR module, in the PSQL edition, or on the
    -- legacy module.  The first two say which of the nine they are and
    -- their NULL rules: the external name, after morvane_udr!, as IF_SS or
    -- IF_SS!legacy:NNVVN; the body, in its first line.
    IF (fn_engine = 'UDR' AND fn_entry STARTING WITH 'morvane_udr!') THEN
    BEGIN
      IF (NOT to_psql) THEN
      BEGIN
        report = '-- already on the UDR module: ' || fn_label;
        FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
        CONTINUE;
      END
      fn_entry = SUBSTRING(fn_entry FROM 13);
      IF (fn_entry SIMILAR TO 'IF\_[SNT]{2}!legacy:[NV]{5}' ESCAPE '\') THEN
      BEGIN
        fn_rules = SUBSTRING(fn_entry FROM 14 FOR 5);
        fn_entry = LEFT(fn_entry, 5);
      END
    END
    ELSE IF (fn_source IS NOT NULL) THEN
    BEGIN
      statement_line = CAST(SUBSTRING(fn_source FROM 1 FOR 200) AS VARCHAR(200) CHARACTER SET UTF8);
      statement_line = LEFT(statement_line, POSITION(LINE_FEED IN statement_line || LINE_FEED) - 1);
      fn_entry = SUBSTRING(statement_line FROM CHAR_LENGTH(MARK) + 1 FOR 5);
      -- Letters N and V alone: the body is then compared whole with the one
      -- written for them, and they go into the external name as they are.
      IF (SUBSTRING(statement_line FROM CHAR_LENGTH(MARK) + 6 FOR 13) SIMILAR TO ' legacy:[NV]{5}') THEN
        fn_rules = SUBSTRING(statement_line FROM CHAR_LENGTH(MARK) + 14 FOR 5);
    END
    ELSE IF (fn_legacy IS DISTINCT FROM 1) THEN
      CONTINUE;

    IF (fn_legacy = 1 AND module_file(fn_module) NOT IN ('morvane', 'morvane.so', 'morvane.dll')) THEN
      fn_reason = 'a function of another module (' || module_file(fn_module) || ')';
    ELSE IF (fn_entry NOT IN ('IF_SS', 'IF_SN', 'IF_ST', 'IF_NS', 'IF_NN', 'IF_NT',
                              'IF_TS', 'IF_TN', 'IF_TT')) THEN
      fn_reason = 'entry point ' || fn_entry || ' is none of the nine';
    ELSE IF (fn_return <> 0) THEN
      fn_reason = 'it returns through RETURNS PARAMETER ' || fn_return;
    ELSE IF (fn_target IS NULL) THEN
      fn_reason = 'its name needs quotes, which a dialect 1 database cannot read';
    ELSE IF (has_control(fn_name) OR has_control(COALESCE(fn_schema, ''))) THEN
      fn_reason = 'its name holds a control character, which a line of the plan cannot hold';
    ELSE IF (CHAR_LENGTH(fn_target) > TOKEN_CHARACTERS) THEN
      fn_reason = 'its name, quoted, is longer than a row of the plan';

    -- Each argument: the SQL type of the same length and character set,
    -- and whether it was declared with NULL (N) or without (V).  The first
    -- reason found stands.
    IF (fn_reason IS NULL) THEN
    BEGIN
      FOR SELECT arg_position, arg_mechanism, arg_type, arg_length, arg_charset, arg_bytes
            FROM arguments(:fn_schema, :fn_name, :fn_legacy IS NOT DISTINCT FROM 1)
            INTO arg_position, arg_mechanism, arg_type, arg_length, arg_charset, arg_bytes DO
      BEGIN
        arg_what = IIF(arg_position = 0, 'its result', 'argument ' || arg_position);
        IF (arg_type = CSTRING_TYPE AND arg_length > VARCHAR_BYTES) THEN
        BEGIN
          fn_notes = fn_notes || TRIM(IIF(fn_notes = '', 'narrowed to the 32765 bytes a VARCHAR holds:', ',')) ||
                     ' ' || TRIM(IIF(arg_position = 0, 'the result', arg_what));
          arg_length = VARCHAR_BYTES;
        END
        arg_sql_type = DECODE(arg_type,
          CSTRING_TYPE, 'VARCHAR(' || CAST(arg_length / arg_bytes AS INTEGER) || ')' ||
                        COALESCE(' CHARACTER SET ' || arg_charset, ''),
          DOUBLE_TYPE, 'DOUBLE PRECISION',
          TIMESTAMP_TYPE, 'TIMESTAMP');

        -- IF_xy: arguments 1 and 3 are of kind x, 2 a string, 4, 5 and the
        -- result (position 0) of kind y.
        IF (fn_reason IS NULL) THEN
        BEGIN
          IF (arg_position > 5) THEN
            fn_reason = 'it takes more than five arguments';
          ELSE IF (arg_type IS DISTINCT FROM
                   DECODE(IIF(arg_position IN (1, 3), SUBSTRING(fn_entry FROM 4 FOR 1),
                          IIF(arg_position = 2, 'S', SUBSTRING(fn_entry FROM 5 FOR 1))),
                          'S', CSTRING_TYPE, 'N', DOUBLE_TYPE, 'T', TIMESTAMP_TYPE)) THEN
            fn_reason = arg_what || ' is of another type than ' || fn_entry || ' takes';
          ELSE IF (arg_mechanism = BY_DESCRIPTOR) THEN
            fn_reason = arg_what || ' is passed BY DESCRIPTOR';
          ELSE IF (arg_mechanism = FREE_IT) THEN
            fn_reason = 'its result is declared FREE_IT';
          ELSE IF (arg_position = 0) THEN
          BEGIN
            IF (arg_mechanism IS DISTINCT FROM IIF(arg_type = DOUBLE_TYPE, BY_VALUE, BY_REFERENCE)) THEN
              fn_reason = 'its result is not returned as the module returns it';
            fn_returns = arg_sql_type;
          END
          ELSE IF (arg_mechanism NOT IN (BY_REFERENCE, BY_REFERENCE_WITH_NULL)) THEN
            fn_reason = arg_what || ' is passed by mechanism ' || arg_mechanism;
          ELSE
          BEGIN
            fn_arguments = fn_arguments || IIF(arg_position = 1, CAST('' AS VARCHAR(2)), ', ') ||
                           DECODE(arg_position, 1, 'LEFT_VALUE ', 2, 'OP ', 3, 'RIGHT_VALUE ',
                                  4, 'THEN_VALUE ', 5, 'ELSE_VALUE ') || arg_sql_type;
            fn_nulls = fn_nulls || IIF(arg_mechanism = BY_REFERENCE_WITH_NULL, 'N', 'V');
            arg_count = arg_count + 1;
            IF (arg_position IN (1, 3) AND arg_type = CSTRING_TYPE) THEN
            BEGIN
              fn_bytes = MAXVALUE(fn_bytes, arg_length);
              fn_octets = fn_octets + IIF(arg_charset = 'OCTETS', 1, 0);
            END
          END
        END
      END
      IF (fn_reason IS NULL AND arg_count <> 5) THEN
        fn_reason = 'it takes ' || arg_count || ' arguments, not five';
      IF (fn_reason IS NULL AND fn_returns IS NULL) THEN
        fn_reason = 'it declares no result';
      -- A legacy declaration's rules are in its arguments' mechanisms.
      IF (fn_legacy IS DISTINCT FROM 1) THEN
        fn_nulls = fn_rules;
      IF (fn_reason IS NULL AND fn_nulls IS NULL AND fn_octets = 1) THEN
        fn_reason = 'one of its string operands is OCTETS and the other is not';
      -- Its PSQL body: string operands end at a NUL byte under legacy
      -- rules, and in any character set but OCTETS.
      IF (fn_reason IS NULL) THEN
        fn_body = psql_body(SUBSTRING(fn_entry FROM 4 FOR 2), fn_bytes, fn_nulls IS NOT NULL OR fn_octets = 0, fn_nulls);
      IF (fn_reason IS NULL AND fn_source IS NOT NULL AND bare(fn_source) IS DISTINCT FROM bare(fn_body) AND
          NOT sealed(fn_source)) THEN
        fn_reason = 'its body is not the one the PSQL edition writes for its declaration';
    END

    IF (fn_reason IS NULL AND fn_source IS NOT NULL AND to_psql) THEN
    BEGIN
      report = '-- already on the PSQL edition: ' || fn_label;
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
      CONTINUE;
    END

    IF (fn_reason IS NOT NULL) THEN
    BEGIN
      report = '-- left alone: ' || fn_label || ': ' || fn_reason;
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
      -- Left legacy on an engine that dies in a legacy call, a declaration
      -- that something uses would kill the server at its next call, or at
      -- a restore that builds an index through it: one of this module
      -- stops the switch; one of another module, which is not the
      -- switch's to replace, is named.
      fn_users = IIF(legacy_kills AND fn_legacy = 1, use_count(fn_schema, fn_name), 0);
      IF (fn_users > 0 AND module_file(fn_module) NOT IN ('morvane', 'morvane.so', 'morvane.dll')) THEN
      BEGIN
        report = '-- warning: ' || fn_label || ' stays legacy and is used by ' || fn_users || ' object(s): ' ||
                 'on this engine its next call kills the server';
        FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
      END
      ELSE IF (fn_users > 0) THEN
      BEGIN
        report = '-- cannot be left legacy: ' || fn_label || ' is used by ' || fn_users || ' object(s), and ' ||
                 'this engine dies in any call of a legacy function; drop what uses it, or declare it ' ||
                 'as udr_declare.sql declares the nine, then run the switch again';
        FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
        stranded = stranded + 1;
      END
      CONTINUE;
    END
    IF (fn_notes <> '') THEN
    BEGIN
      report = '-- ' || fn_label || ': ' || fn_notes;
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    END
    IF (to_psql) THEN
    BEGIN
      -- The bodies raise it for a chosen number that is NaN or infinite;
      -- made before the first of them, where the database has none.  With
      -- schemas, a body names the exception of its own function's schema,
      -- so each schema that gets a body gets one.
      exception_target = 'MORVANE_NOT_FINITE';
      exception_missing = (switched_count = 0 AND NOT has_schemas AND
                           NOT EXISTS (SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'MORVANE_NOT_FINITE'));
      IF (has_schemas AND POSITION(SEPARATOR || fn_schema || SEPARATOR IN exception_schemas) = 0) THEN
      BEGIN
        exception_schemas = exception_schemas || fn_schema || SEPARATOR;
        exception_target = quoted(fn_schema, db_dialect) || '.MORVANE_NOT_FINITE';
        EXECUTE STATEMENT ('SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ''MORVANE_NOT_FINITE'' ' ||
                           'AND RDB$SCHEMA_NAME = ?') (fn_schema) INTO exception_count;
        exception_missing = exception_count = 0;
      END
      IF (exception_missing) THEN
      BEGIN
        report = '-- creating the exception ' || exception_target || ', which the PSQL bodies raise for a ' ||
                 'chosen number that is NaN or infinite, as the modules refuse one';
        FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
        statement_text = 'CREATE EXCEPTION ' || exception_target || ' ''a chosen number is NaN or infinite''';
        FOR SELECT part FROM folded(:statement_text || ';') INTO report_row DO SUSPEND;
        plan_tail = plan_tail || statement_text || SEPARATOR;
      END
      statement_text = 'ALTER FUNCTION ' || fn_target || ' (' || fn_arguments || ') RETURNS ' ||
                       fn_returns || ' DETERMINISTIC AS' || LINE_FEED || fn_body;
      -- A body holds semicolons: the statement ends at a caret.
      report_row = 'SET TERM ^ ;';
      SUSPEND;
      fn_body = statement_text || '^' || LINE_FEED;
      WHILE (fn_body <> '') DO
      BEGIN
        statement_line = LEFT(fn_body, POSITION(LINE_FEED IN fn_body) - 1);
        fn_body = SUBSTRING(fn_body FROM POSITION(LINE_FEED IN fn_body) + 1);
        FOR SELECT part FROM folded(:statement_line) INTO report_row DO SUSPEND;
      END
      report_row = 'SET TERM ; ^';
      SUSPEND;
    END
    ELSE
    BEGIN
      -- The letters after legacy: say, argument by argument, whether it
      -- was declared with the NULL keyword (N) or without (V); SQL's own
      -- rules need none.
      statement_text = 'ALTER FUNCTION ' || fn_target || ' (' || fn_arguments || ') RETURNS ' ||
                       fn_returns || ' EXTERNAL NAME ''morvane_udr!' || fn_entry ||
                       COALESCE('!legacy:' || fn_nulls, '') || ''' ENGINE UDR';
      FOR SELECT part FROM folded(:statement_text || ';') INTO report_row DO SUSPEND;
    END
    IF (CHAR_LENGTH(plan_tail) + CHAR_LENGTH(statement_text) + 1 > 8000) THEN
    BEGIN
      plan_text = plan_text || plan_tail;
      plan_length = CHAR_LENGTH(plan_text);
      plan_tail = '';
    END
    plan_tail = plan_tail || statement_text || SEPARATOR;
    switched_count = switched_count + 1;
  END
  plan_text = plan_text || plan_tail;
  plan_length = CHAR_LENGTH(plan_text);

  IF (switched_count = 0) THEN
  BEGIN
    report = '-- nothing to switch: no legacy declaration of the nine names the morvane module';
    IF (to_psql) THEN
      report = '-- nothing to switch: no declaration of the nine is on the legacy or the UDR module';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  IF (stranded > 0) THEN
  BEGIN
    report = '-- refused: ';
    IF (rehearsal) THEN
      report = '-- would refuse: ';
    report = report || stranded || ' declaration(s) of the morvane module would stay legacy and in use ' ||
             '(see above): on this engine their next call, or a restore that builds an index ' ||
             'through them, kills the server';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    IF (NOT rehearsal) THEN
      report = RDB$GET_CONTEXT('SYSTEM', 'the switch stopped (see above): nothing was changed');
  END

  -- Statements another connection has compiled would go on with the old
  -- declarations.
  SELECT COUNT(*) FROM MON$ATTACHMENTS
    WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0
    INTO others;
  IF (switched_count > 0 AND others > 0) THEN
  BEGIN
    report = '-- refused: ';
    IF (rehearsal) THEN
      report = '-- would refuse now: ';
    report = report || others ||
             ' other connection(s) attached, whose statements would go on with the old declarations; ' ||
             'run it when no one else is attached (gfix -shut single keeps others out)';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    IF (NOT rehearsal) THEN
      report = RDB$GET_CONTEXT('SYSTEM', 'the switch stopped (see above): nothing was changed');
  END

  IF (rehearsal) THEN
  BEGIN
    -- A refusal that no later run can pass ends the plan in a rollback,
    -- so that the saved plan changes nothing either.
    IF (stranded > 0) THEN
    BEGIN
      report_row = 'ROLLBACK;';
      SUSPEND;
      report_row = 'EXIT;';
      SUSPEND;
      EXIT;
    END
    report_row = 'COMMIT;';
    SUSPEND;
    report_row = 'INPUT check_indexes.sql;';
    SUSPEND;
    report = '-- rehearsal: nothing was changed.  The plan ends here; after it, the indexes ' ||
             'check_indexes.sql would check now.';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report_row = 'EXIT;';
    SUSPEND;
    EXIT;
  END

  IF (switched_count = 0) THEN
    EXIT;

  -- The change: the plan's statements, in its order, in a transaction of
  -- their own that never waits and touches no index.  Stopped anywhere, it
  -- leaves the database as it was.
  report = '-- committing: ' || switched_count || ' function(s) switched, no index touched';
  FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  BEGIN
    IN AUTONOMOUS TRANSACTION DO
      WHILE (plan_piece <> '' OR plan_read < plan_length) DO
      BEGIN
        IF (POSITION(SEPARATOR IN plan_piece) = 0) THEN
        BEGIN
          plan_piece = plan_piece || SUBSTRING(plan_text FROM plan_read + 1 FOR 4000);
          plan_read = plan_read + 4000;
        END
        statement_text = LEFT(plan_piece, POSITION(SEPARATOR IN plan_piece) - 1);
        plan_piece = SUBSTRING(plan_piece FROM POSITION(SEPARATOR IN plan_piece) + 1);
        -- The only statement here that writes the database.
        EXECUTE STATEMENT statement_text;
      END
    WHEN ANY DO
    BEGIN
      report = '-- not committed: nothing was changed (the reason follows); run it again once it is gone';
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
      EXCEPTION;
    END
  END
  report = '-- committed: ' || switched_count || ' function(s) switched';
  FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
END^

SET TERM ; ^
-- The switch is committed and ended here, before the check begins.
COMMIT;
INPUT check_indexes.sql;
