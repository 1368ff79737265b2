-- udr_declare_width.sql - declares the nine UDR functions as udr_declare.sql
-- does, with string values of another width or character set, chosen for
-- the session before the script runs:
--
--   SQL> SELECT RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_WIDTH', 1024) FROM RDB$DATABASE;
--   SQL> SELECT RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_CHARSET', 'UTF8') FROM RDB$DATABASE;
--   SQL> INPUT '/usr/share/morvane/sql/udr_declare_width.sql';
--
-- MORVANE_WIDTH is the VARCHAR length of the values and the result (in
-- characters; default 8191, at most 32765 bytes in all), MORVANE_CHARSET
-- their character set (default NONE); the operator stays VARCHAR(255)
-- CHARACTER SET NONE.  The width is what each call costs the engine: it
-- copies every string argument at its declared width.  A longer value is
-- refused before the call with "string right truncation".
SET AUTODDL OFF;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE width INTEGER;
  DECLARE charset VARCHAR(63);
  DECLARE bytes SMALLINT;
  DECLARE s VARCHAR(100);
  DECLARE n VARCHAR(40) = 'DOUBLE PRECISION';
  DECLARE t VARCHAR(40) = 'TIMESTAMP';
  DECLARE op VARCHAR(40) = 'VARCHAR(255) CHARACTER SET NONE';
  DECLARE kinds VARCHAR(40) = 'SS SN ST NS NN NT TS TN TT ';
  DECLARE kind CHAR(2);
  DECLARE x VARCHAR(100);
  DECLARE y VARCHAR(100);
  DECLARE i INTEGER = 1;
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
  WHILE (i < CHAR_LENGTH(kinds)) DO
  BEGIN
    kind = SUBSTRING(kinds FROM i FOR 2);
    x = DECODE(LEFT(kind, 1), 'S', s, 'N', n, 'T', t);
    y = DECODE(RIGHT(kind, 1), 'S', s, 'N', n, 'T', t);
    EXECUTE STATEMENT 'CREATE FUNCTION IF_' || kind || ' (left_value ' || x || ', op ' || op ||
      ', right_value ' || x || ', then_value ' || y || ', else_value ' || y || ') RETURNS ' || y ||
      ' EXTERNAL NAME ''morvane_udr!IF_' || kind || ''' ENGINE UDR';
    i = i + 3;
  END
END^
SET TERM ; ^
COMMIT;
SET AUTODDL ON;
