-- switch_to_udr.sql - moves a database's legacy declarations of morvane's
-- nine functions onto the UDR module, in place, keeping every answer:
--
--   isql-fb -user SYSDBA -i switch_to_udr.sql /path/to/database.fdb
--
-- Run it as the database owner or SYSDBA, with libmorvane_udr.so installed
-- where the server's UDR engine finds it (the legacy module need not be
-- there, and UdfAccess may be None).  Back the database up first: a
-- switched function cannot be turned back into a legacy one.
--
-- Each DECLARE EXTERNAL FUNCTION whose module is morvane and whose entry
-- point is one of the nine is altered, not dropped, so views, procedures,
-- triggers, computed columns, constraints, indexes and grants that use it
-- stay as they are.  Every argument keeps its length and character set
-- (CSTRING(n) becomes VARCHAR(n)), and the external name records, argument
-- by argument, whether it was declared with the NULL keyword, so that the
-- UDR module treats NULL exactly as the legacy module did.  Active
-- expression indexes are then rebuilt with the new functions.  All of it
-- is one transaction: an error anywhere, at COMMIT too, changes nothing.
--
-- Left alone, and reported: functions of other modules, and declarations
-- the UDR module cannot stand in for (BY DESCRIPTOR arguments, FREE_IT or
-- RETURNS PARAMETER results, other types or argument counts, names that a
-- dialect 1 database cannot quote).  A second run finds nothing to switch.
SET BAIL ON;
SET AUTODDL OFF;
SET HEADING OFF;
SET TERM ^ ;

EXECUTE BLOCK RETURNS (report VARCHAR(400) CHARACTER SET UTF8) AS
  DECLARE fn_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_module VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_entry VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_engine VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_legacy SMALLINT;
  DECLARE fn_return SMALLINT;
  DECLARE arg_position SMALLINT;
  DECLARE arg_mechanism SMALLINT;
  DECLARE arg_type SMALLINT;
  DECLARE arg_length INTEGER;
  DECLARE arg_charset VARCHAR(63) CHARACTER SET UTF8;
  DECLARE arg_bytes SMALLINT;
  DECLARE arg_wanted SMALLINT;
  DECLARE arg_sql_type VARCHAR(100) CHARACTER SET UTF8;
  DECLARE fn_arguments VARCHAR(1000) CHARACTER SET UTF8;
  DECLARE fn_returns VARCHAR(100) CHARACTER SET UTF8;
  DECLARE fn_nulls VARCHAR(5);
  DECLARE fn_argument_count SMALLINT;
  DECLARE fn_reason VARCHAR(300) CHARACTER SET UTF8;
  DECLARE fn_notes VARCHAR(300) CHARACTER SET UTF8;
  DECLARE quoted_name VARCHAR(300) CHARACTER SET UTF8;
  DECLARE db_dialect SMALLINT;
  DECLARE switched_count INTEGER = 0;
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
BEGIN
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;
  FOR SELECT TRIM(f.RDB$FUNCTION_NAME), TRIM(f.RDB$MODULE_NAME), TRIM(f.RDB$ENTRYPOINT),
             TRIM(f.RDB$ENGINE_NAME), f.RDB$LEGACY_FLAG, f.RDB$RETURN_ARGUMENT
        FROM RDB$FUNCTIONS f
        WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL
        ORDER BY f.RDB$FUNCTION_NAME
        INTO fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return DO
  BEGIN
    fn_reason = NULL;
    IF (fn_engine = 'UDR' AND fn_entry STARTING WITH 'morvane_udr!') THEN
    BEGIN
      report = 'already on the UDR module: ' || fn_name;
      SUSPEND;
    END
    ELSE IF (fn_legacy = 1) THEN
    BEGIN
      -- The name of the module file, whatever folder or extension it was given.
      fn_module = REPLACE(LOWER(fn_module), '\', '/');
      IF (POSITION('/' IN fn_module) > 0) THEN
        fn_module = REVERSE(LEFT(REVERSE(fn_module), POSITION('/' IN REVERSE(fn_module)) - 1));
      IF (fn_module NOT IN ('morvane', 'morvane.so', 'morvane.dll')) THEN
        fn_reason = 'a function of another module (' || TRIM(fn_module) || ')';
      ELSE IF (fn_entry NOT IN ('IF_SS', 'IF_SN', 'IF_ST', 'IF_NS', 'IF_NN', 'IF_NT',
                             'IF_TS', 'IF_TN', 'IF_TT')) THEN
        fn_reason = 'entry point ' || fn_entry || ' is none of the nine';
      ELSE IF (fn_return <> 0) THEN
        fn_reason = 'it returns through RETURNS PARAMETER ' || fn_return;
      ELSE IF (db_dialect = 1 AND fn_name NOT SIMILAR TO '[A-Z][A-Z0-9_$]*') THEN
        fn_reason = 'its name needs quotes, which a dialect 1 database cannot read';

      -- Each argument: the SQL type of the same length and character set,
      -- and whether it was declared with NULL (N) or without (V).
      fn_arguments = '';
      fn_nulls = '';
      fn_notes = '';
      fn_returns = NULL;
      fn_argument_count = 0;
      IF (fn_reason IS NULL) THEN
      FOR SELECT a.RDB$ARGUMENT_POSITION, a.RDB$MECHANISM, a.RDB$FIELD_TYPE, a.RDB$FIELD_LENGTH,
                 TRIM(c.RDB$CHARACTER_SET_NAME), COALESCE(c.RDB$BYTES_PER_CHARACTER, 1)
            FROM RDB$FUNCTION_ARGUMENTS a
            LEFT JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = a.RDB$CHARACTER_SET_ID
            WHERE a.RDB$FUNCTION_NAME = :fn_name AND a.RDB$PACKAGE_NAME IS NULL
            ORDER BY a.RDB$ARGUMENT_POSITION
            INTO arg_position, arg_mechanism, arg_type, arg_length, arg_charset, arg_bytes DO
      BEGIN
        -- IF_xy: arguments 1 and 3 are of kind x, 2 a string, 4, 5 and the
        -- result (position 0) of kind y.
        arg_wanted = DECODE(IIF(arg_position IN (1, 3), SUBSTRING(fn_entry FROM 4 FOR 1),
                            IIF(arg_position = 2, 'S', SUBSTRING(fn_entry FROM 5 FOR 1))),
                        'S', 40, 'N', 27, 'T', 35);
        IF (arg_type = 40) THEN
        BEGIN
          IF (arg_length > 32765) THEN
          BEGIN
            fn_notes = fn_notes || TRIM(IIF(fn_notes = '', '; narrowed to the 32765 bytes a VARCHAR holds:', ',')) ||
                       ' ' || TRIM(IIF(arg_position = 0, 'the result', 'argument ' || arg_position));
            arg_length = 32765;
          END
          arg_sql_type = 'VARCHAR(' || CAST(arg_length / arg_bytes AS INTEGER) || ')' ||
                     COALESCE(' CHARACTER SET ' || arg_charset, '');
        END
        ELSE
          arg_sql_type = DECODE(arg_type, 27, 'DOUBLE PRECISION', 35, 'TIMESTAMP');
        -- The first reason found stands.
        IF (fn_reason IS NULL) THEN
        BEGIN
          IF (arg_position > 5) THEN
            fn_reason = 'it takes more than five arguments';
          ELSE IF (arg_type IS DISTINCT FROM arg_wanted) THEN
            fn_reason = IIF(arg_position = 0, 'its result', 'argument ' || arg_position) ||
                     ' is of another type than ' || fn_entry || ' takes';
          ELSE IF (arg_mechanism = 2) THEN
            fn_reason = 'argument ' || arg_position || ' is passed BY DESCRIPTOR';
          ELSE IF (arg_mechanism = -1) THEN
            fn_reason = 'its result is declared FREE_IT';
          ELSE IF (arg_position = 0) THEN
          BEGIN
            IF (arg_mechanism IS DISTINCT FROM IIF(arg_type = 27, 0, 1)) THEN
              fn_reason = 'its result is not returned as the module returns it';
            fn_returns = arg_sql_type;
          END
          ELSE IF (arg_mechanism NOT IN (1, 5)) THEN
            fn_reason = 'argument ' || arg_position || ' is passed by mechanism ' || arg_mechanism;
          ELSE
          BEGIN
            fn_arguments = fn_arguments || IIF(arg_position = 1, '', ', ') ||
                        DECODE(arg_position, 1, 'LEFT_VALUE ', 2, 'OP ', 3, 'RIGHT_VALUE ',
                               4, 'THEN_VALUE ', 5, 'ELSE_VALUE ') || arg_sql_type;
            fn_nulls = fn_nulls || IIF(arg_mechanism = 5, 'N', 'V');
            fn_argument_count = fn_argument_count + 1;
          END
        END
      END
      IF (fn_reason IS NULL AND fn_argument_count <> 5) THEN
        fn_reason = 'it takes ' || fn_argument_count || ' arguments, not five';
      IF (fn_reason IS NULL AND fn_returns IS NULL) THEN
        fn_reason = 'it declares no result';

      IF (fn_reason IS NOT NULL) THEN
        report = 'left alone: ' || fn_name || ': ' || fn_reason;
      ELSE
      BEGIN
        quoted_name = IIF(db_dialect = 1, fn_name, '"' || REPLACE(fn_name, '"', '""') || '"');
        EXECUTE STATEMENT 'ALTER FUNCTION ' || quoted_name || ' (' || fn_arguments || ') RETURNS ' ||
          fn_returns || ' EXTERNAL NAME ''morvane_udr!' || fn_entry || '!legacy:' || fn_nulls ||
          ''' ENGINE UDR';
        switched_count = switched_count + 1;
        report = 'switched: ' || fn_name || ' (' || fn_entry || ', NULL keyword by argument: ' ||
                 fn_nulls || ')' || fn_notes;
      END
      SUSPEND;
    END
  END

  IF (switched_count = 0) THEN
  BEGIN
    report = 'nothing to switch: no legacy declaration of the nine names the morvane module';
    SUSPEND;
  END
  ELSE
  BEGIN
    -- An expression index keeps the keys that the legacy functions made
    -- until it is built again.  Every active one is rebuilt, since an index
    -- may reach the functions through a computed column or a PSQL routine.
    FOR SELECT TRIM(i.RDB$INDEX_NAME) FROM RDB$INDICES i
          WHERE i.RDB$EXPRESSION_BLR IS NOT NULL AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0
            AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0
          ORDER BY i.RDB$INDEX_NAME
          INTO idx_name DO
    BEGIN
      IF (db_dialect = 1 AND idx_name NOT SIMILAR TO '[A-Z][A-Z0-9_$]*') THEN
        report = 'left alone: index ' || idx_name || ': its name needs quotes; rebuild it by hand';
      ELSE
      BEGIN
        quoted_name = IIF(db_dialect = 1, idx_name, '"' || REPLACE(idx_name, '"', '""') || '"');
        EXECUTE STATEMENT 'ALTER INDEX ' || quoted_name || ' INACTIVE';
        EXECUTE STATEMENT 'ALTER INDEX ' || quoted_name || ' ACTIVE';
        report = 'rebuilt index: ' || idx_name;
      END
      SUSPEND;
    END
    FOR SELECT TRIM(i.RDB$INDEX_NAME) FROM RDB$INDICES i
          WHERE i.RDB$EXPRESSION_BLR IS NOT NULL AND i.RDB$INDEX_INACTIVE = 1
            AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0
          ORDER BY i.RDB$INDEX_NAME
          INTO idx_name DO
    BEGIN
      report = 'inactive index left inactive: ' || idx_name || ' (ALTER INDEX ... ACTIVE builds it)';
      SUSPEND;
    END
  END
END^

SET TERM ; ^
COMMIT;
SELECT 'committed: ' || COUNT(*) || ' functions on the UDR module' FROM RDB$FUNCTIONS
  WHERE RDB$ENGINE_NAME = 'UDR' AND RDB$ENTRYPOINT STARTING WITH 'morvane_udr!';
