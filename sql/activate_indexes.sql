-- activate_indexes.sql - builds every inactive index of the database: for
-- a database restored with gbak -c -i (whose indexes are all inactive), or
-- whose expression indexes a restore could not build (gbak -c on a server
-- with legacy functions off leaves them in state 3).
--
--   isql-fb -user SYSDBA -i activate_indexes.sql /path/to/database.fdb
--
-- Run it after switch_to_udr.sql, so that the expression indexes are built
-- with the UDR module.  Each index is built and committed on its own, so
-- that one that cannot be built stops none of the others; primary and
-- unique keys come before the foreign keys that need them.  The report
-- says "built index" or "not built" for each, and isql exits with an error
-- if one was not built.  Run it again to retry those.
SET BAIL ON;
SET HEADING OFF;
-- A build that would wait for another connection fails at once instead.
COMMIT;
SET TRANSACTION NO WAIT;
SET TERM ^ ;

-- Each report line is one row of at most 78 characters (isql pads every
-- row to the width of its column); a longer one goes on in rows of its
-- own, indented by two blanks.
EXECUTE BLOCK RETURNS (report_row VARCHAR(78) CHARACTER SET UTF8) AS
  DECLARE report VARCHAR(500) CHARACTER SET UTF8;
  DECLARE db_dialect SMALLINT;
  DECLARE has_schemas BOOLEAN;
  DECLARE idx_schema VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_label VARCHAR(300) CHARACTER SET UTF8;
  DECLARE idx_target VARCHAR(300) CHARACTER SET UTF8;
  DECLARE trouble INTEGER = 0;
  DECLARE legacy_used INTEGER;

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

  -- The inactive indexes, keys before the foreign keys that need them:
  -- with their schemas where the catalogue holds them (read through
  -- EXECUTE STATEMENT, as an engine without schemas has no such column),
  -- with NULL for it where it does not.
  DECLARE PROCEDURE inactive (has_schemas BOOLEAN)
    RETURNS (idx_schema VARCHAR(63) CHARACTER SET UTF8, idx_name VARCHAR(63) CHARACTER SET UTF8) AS
  BEGIN
    IF (NOT has_schemas) THEN
      FOR SELECT NULL, TRIM(TRAILING FROM RDB$INDEX_NAME) FROM RDB$INDICES
            WHERE COALESCE(RDB$INDEX_INACTIVE, 0) <> 0 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0
            ORDER BY RDB$FOREIGN_KEY NULLS FIRST, RDB$INDEX_NAME
            INTO idx_schema, idx_name DO
        SUSPEND;
    ELSE
      FOR EXECUTE STATEMENT
        'SELECT TRIM(TRAILING FROM RDB$SCHEMA_NAME), TRIM(TRAILING FROM RDB$INDEX_NAME) FROM RDB$INDICES ' ||
        'WHERE COALESCE(RDB$INDEX_INACTIVE, 0) <> 0 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ' ||
        'ORDER BY RDB$FOREIGN_KEY NULLS FIRST, RDB$SCHEMA_NAME, RDB$INDEX_NAME'
          INTO idx_schema, idx_name DO
        SUSPEND;
  END

  -- A report line in rows of at most 78 characters, broken at a blank
  -- where there is one; rows after the first begin with two blanks.
  DECLARE PROCEDURE folded (line VARCHAR(500) CHARACTER SET UTF8)
    RETURNS (part VARCHAR(78) CHARACTER SET UTF8) AS
    DECLARE width SMALLINT = 78;
    DECLARE cut SMALLINT;
  BEGIN
    WHILE (CHAR_LENGTH(line) > width) DO
    BEGIN
      cut = width;
      WHILE (cut > width / 2 AND SUBSTRING(line FROM cut + 1 FOR 1) <> ' ') DO
        cut = cut - 1;
      IF (cut = width / 2) THEN
        cut = width;
      part = LEFT(line, cut);
      SUSPEND;
      line = '  ' || TRIM(LEADING FROM SUBSTRING(line FROM cut + 1));
    END
    part = line;
    SUSPEND;
  END
BEGIN
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;
  -- An engine that dies in any call of a legacy external function (Firebird
  -- 6.0, and, to be safe, any later one) would die building an index that
  -- reaches one, directly or through what it calls: where anything uses a
  -- legacy function, nothing is built.  The one place that says which
  -- engines those are.
  IF (CAST(LEFT(RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'),
                POSITION('.' IN RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION')) - 1) AS INTEGER) >= 6) THEN
  BEGIN
    SELECT COUNT(DISTINCT f.RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS f
      WHERE f.RDB$LEGACY_FLAG = 1 AND EXISTS (SELECT 1 FROM RDB$DEPENDENCIES d
        WHERE d.RDB$DEPENDED_ON_NAME = f.RDB$FUNCTION_NAME AND d.RDB$DEPENDED_ON_TYPE = 15)
      INTO legacy_used;
    IF (legacy_used > 0) THEN
    BEGIN
      report = 'refused: ' || legacy_used || ' legacy external function(s) are in use, and this engine ' ||
               'dies in any call of one, as building an index through it would; run switch_to_udr.sql ' ||
               'first (nothing was built)';
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
      report = RDB$GET_CONTEXT('SYSTEM', 'activate_indexes.sql stopped (see above): nothing was built');
    END
  END

  has_schemas = EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                         WHERE RDB$RELATION_NAME = 'RDB$INDICES' AND RDB$FIELD_NAME = 'RDB$SCHEMA_NAME');
  FOR SELECT idx_schema, idx_name FROM inactive(:has_schemas) INTO idx_schema, idx_name DO
  BEGIN
    -- An index is named with its schema where there is one ("S"."I").
    idx_label = idx_name;
    idx_target = quoted(idx_name, db_dialect);
    IF (idx_schema IS NOT NULL) THEN
    BEGIN
      idx_label = quoted(idx_schema, 3) || '.' || quoted(idx_name, 3);
      idx_target = quoted(idx_schema, db_dialect) || '.' || idx_target;
    END
    IF (idx_target IS NULL) THEN
      report = 'not built: ' || idx_label || ': its name needs quotes, which a dialect 1 database cannot read';
    ELSE
    BEGIN
      -- The only statement here that writes the database.
      IN AUTONOMOUS TRANSACTION DO
        EXECUTE STATEMENT 'ALTER INDEX ' || idx_target || ' ACTIVE';
      report = 'built index: ' || idx_label;
      WHEN ANY DO
        report = 'not built: ' || idx_label || ' (SQLSTATE ' || SQLSTATE || ', GDSCODE ' || GDSCODE ||
                 '); ALTER INDEX ... ACTIVE in isql shows why';
    END
    IF (report NOT STARTING WITH 'built') THEN
      trouble = trouble + 1;
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END
  IF (report IS NULL) THEN
  BEGIN
    report = 'nothing to build: no index is inactive';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END
  -- The reason as a report row, then a failure that names it, so that
  -- isql stops with an error.
  IF (trouble > 0) THEN
  BEGIN
    report = 'not every index was built (see above)';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report = RDB$GET_CONTEXT('SYSTEM', report);
  END
END^

SET TERM ; ^
COMMIT;
