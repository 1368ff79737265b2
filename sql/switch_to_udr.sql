-- switch_to_udr.sql - moves a database's legacy declarations of morvane's
-- nine functions onto the UDR module, in place, keeping every answer.
--
-- Rehearse first: rehearse_switch_to_udr.sql, beside this file, runs this
-- same analysis and report ("would switch", "would leave alone", "would
-- rebuild index") and changes nothing.  Then switch:
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_udr.sql /path/to/database.fdb
--   isql-fb -user SYSDBA -i switch_to_udr.sql /path/to/database.fdb
--
-- Run it as SYSDBA or the database's owner (only they see every other
-- connection), with libmorvane_udr.so (morvane_udr.dll) installed where the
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
-- Active expression indexes that reach a switched function (directly, or
-- through a computed column, a PSQL routine, a package or a view) are
-- rebuilt, so that their keys are made by the UDR module and a row it
-- could not answer for stops the switch here, not a later statement.  A
-- rebuild breaks the statements of other connections that use the index,
-- so the switch refuses while another connection is attached and an index
-- is to be rebuilt.  It never waits: a table or function that another
-- connection holds makes COMMIT fail at once.  Other expression indexes are
-- not touched.
--
-- All of it is one transaction: an error anywhere, at COMMIT too, changes
-- nothing.  The report says "will switch" for what it is about to do; only
-- the line after COMMIT says what was done.
--
-- Left alone, and reported: functions of other modules, and declarations
-- the UDR module cannot stand in for (BY DESCRIPTOR arguments, FREE_IT or
-- RETURNS PARAMETER results, other types or argument counts, names that a
-- dialect 1 database cannot quote).  A second run finds nothing to switch.
SET BAIL ON;
SET AUTODDL OFF;
SET HEADING OFF;
COMMIT;
SET TRANSACTION NO WAIT;
SET TERM ^ ;

EXECUTE BLOCK RETURNS (report VARCHAR(500) CHARACTER SET UTF8) AS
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
  -- RDB$DEPENDENT_TYPE and RDB$DEPENDED_ON_TYPE:
  DECLARE TABLE_OBJECT SMALLINT = 0;
  DECLARE COMPUTED_COLUMN SMALLINT = 3;  -- the domain of its expression
  DECLARE EXPRESSION_INDEX SMALLINT = 6;
  DECLARE FUNCTION_OBJECT SMALLINT = 15;
  -- A VARCHAR holds at most this many bytes.
  DECLARE VARCHAR_BYTES INTEGER = 32765;

  DECLARE rehearsal BOOLEAN;
  DECLARE db_dialect SMALLINT;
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
  DECLARE alter_statements BLOB SUB_TYPE TEXT CHARACTER SET UTF8 = '';
  DECLARE switched_count INTEGER = 0;
  DECLARE reached BLOB SUB_TYPE TEXT CHARACTER SET UTF8 = '|';
  DECLARE reached_before INTEGER;
  DECLARE found_key VARCHAR(140) CHARACTER SET UTF8;
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_inactive SMALLINT;
  DECLARE rebuild_count INTEGER = 0;
  DECLARE others INTEGER;
  DECLARE statement_text VARCHAR(8000) CHARACTER SET UTF8;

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

  -- The key under which an object stands in the set of those that reach a
  -- switched function.  Tables (type 0) and views (1) are one kind, a
  -- column is its table's name and its own; a package's header (18), body
  -- (19) and routines (named with the package) are one; other objects are
  -- their type and name.
  DECLARE FUNCTION object_key (object_type SMALLINT, name VARCHAR(63) CHARACTER SET UTF8,
                               field VARCHAR(63) CHARACTER SET UTF8,
                               package VARCHAR(63) CHARACTER SET UTF8 = NULL)
    RETURNS VARCHAR(140) CHARACTER SET UTF8 AS
  BEGIN
    IF (package IS NOT NULL) THEN
      RETURN 'package:' || package || '|';
    IF (object_type IN (0, 1)) THEN
      RETURN 'relation:' || name || COALESCE('.' || field, '') || '|';
    IF (object_type IN (18, 19)) THEN
      RETURN 'package:' || name || '|';
    RETURN object_type || ':' || name || '|';
  END

  -- The start of a report line: what a rehearsal would do, or what the
  -- switch does.
  DECLARE FUNCTION saying (rehearsal BOOLEAN, rehearsed VARCHAR(40), done VARCHAR(40))
    RETURNS VARCHAR(40) AS
  BEGIN
    IF (rehearsal) THEN
      RETURN rehearsed;
    RETURN done;
  END

  -- Makes the statement fail, so that isql stops before COMMIT.
  DECLARE PROCEDURE stop AS
    DECLARE never INTEGER;
  BEGIN
    never = CAST('the switch stopped (see above): nothing was changed' AS INTEGER);
  END
BEGIN
  rehearsal = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'REHEARSAL';
  -- What the line after COMMIT reports; set only once all is done.
  RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCHED', NULL);
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;

  -- Only SYSDBA, the owner and RDB$ADMIN see every connection; the check
  -- for other connections below needs that.
  IF (CURRENT_USER <> 'SYSDBA' AND CURRENT_ROLE <> 'RDB$ADMIN' AND CURRENT_USER IS DISTINCT FROM
      (SELECT TRIM(TRAILING FROM RDB$OWNER_NAME) FROM RDB$RELATIONS
        WHERE RDB$RELATION_NAME = 'RDB$DATABASE')) THEN
  BEGIN
    report = 'refused: run it as SYSDBA or the database''s owner';
    SUSPEND;
    EXECUTE PROCEDURE stop;
  END

  -- Names are kept whole: system tables pad them with blanks on the right,
  -- and a quoted name may begin with one.
  FOR SELECT TRIM(TRAILING FROM f.RDB$FUNCTION_NAME), TRIM(f.RDB$MODULE_NAME), TRIM(f.RDB$ENTRYPOINT),
             TRIM(f.RDB$ENGINE_NAME), f.RDB$LEGACY_FLAG, f.RDB$RETURN_ARGUMENT
        FROM RDB$FUNCTIONS f
        WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL
        ORDER BY f.RDB$FUNCTION_NAME
        INTO fn_name, fn_module, fn_entry, fn_engine, fn_legacy, fn_return DO
  BEGIN
    fn_reason = NULL;
    fn_arguments = '';
    fn_nulls = '';
    fn_notes = '';
    fn_returns = NULL;
    arg_count = 0;

    IF (fn_engine = 'UDR' AND fn_entry STARTING WITH 'morvane_udr!') THEN
    BEGIN
      report = 'already on the UDR module: ' || fn_name;
      SUSPEND;
      CONTINUE;
    END
    IF (fn_legacy IS DISTINCT FROM 1) THEN
      CONTINUE;

    IF (module_file(fn_module) NOT IN ('morvane', 'morvane.so', 'morvane.dll')) THEN
      fn_reason = 'a function of another module (' || module_file(fn_module) || ')';
    ELSE IF (fn_entry NOT IN ('IF_SS', 'IF_SN', 'IF_ST', 'IF_NS', 'IF_NN', 'IF_NT',
                              'IF_TS', 'IF_TN', 'IF_TT')) THEN
      fn_reason = 'entry point ' || fn_entry || ' is none of the nine';
    ELSE IF (fn_return <> 0) THEN
      fn_reason = 'it returns through RETURNS PARAMETER ' || fn_return;
    ELSE IF (quoted(fn_name, db_dialect) IS NULL) THEN
      fn_reason = 'its name needs quotes, which a dialect 1 database cannot read';

    -- Each argument: the SQL type of the same length and character set,
    -- and whether it was declared with NULL (N) or without (V).  The first
    -- reason found stands.
    IF (fn_reason IS NULL) THEN
    BEGIN
      FOR SELECT a.RDB$ARGUMENT_POSITION, a.RDB$MECHANISM, a.RDB$FIELD_TYPE, a.RDB$FIELD_LENGTH,
                 TRIM(c.RDB$CHARACTER_SET_NAME), COALESCE(c.RDB$BYTES_PER_CHARACTER, 1)
            FROM RDB$FUNCTION_ARGUMENTS a
            LEFT JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = a.RDB$CHARACTER_SET_ID
            WHERE a.RDB$FUNCTION_NAME = :fn_name AND a.RDB$PACKAGE_NAME IS NULL
            ORDER BY a.RDB$ARGUMENT_POSITION
            INTO arg_position, arg_mechanism, arg_type, arg_length, arg_charset, arg_bytes DO
      BEGIN
        arg_what = IIF(arg_position = 0, 'its result', 'argument ' || arg_position);
        IF (arg_type = CSTRING_TYPE AND arg_length > VARCHAR_BYTES) THEN
        BEGIN
          fn_notes = fn_notes || TRIM(IIF(fn_notes = '', '; narrowed to the 32765 bytes a VARCHAR holds:', ',')) ||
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
            fn_arguments = fn_arguments || IIF(arg_position = 1, '', ', ') ||
                           DECODE(arg_position, 1, 'LEFT_VALUE ', 2, 'OP ', 3, 'RIGHT_VALUE ',
                                  4, 'THEN_VALUE ', 5, 'ELSE_VALUE ') || arg_sql_type;
            fn_nulls = fn_nulls || IIF(arg_mechanism = BY_REFERENCE_WITH_NULL, 'N', 'V');
            arg_count = arg_count + 1;
          END
        END
      END
      IF (fn_reason IS NULL AND arg_count <> 5) THEN
        fn_reason = 'it takes ' || arg_count || ' arguments, not five';
      IF (fn_reason IS NULL AND fn_returns IS NULL) THEN
        fn_reason = 'it declares no result';
    END

    IF (fn_reason IS NOT NULL) THEN
      report = saying(rehearsal, 'would leave alone: ', 'left alone: ') || fn_name || ': ' || fn_reason;
    ELSE
    BEGIN
      alter_statements = alter_statements ||
        'ALTER FUNCTION ' || quoted(fn_name, db_dialect) || ' (' || fn_arguments || ') RETURNS ' ||
        fn_returns || ' EXTERNAL NAME ''morvane_udr!' || fn_entry || '!legacy:' || fn_nulls ||
        ''' ENGINE UDR' || ASCII_CHAR(10);
      reached = reached || object_key(FUNCTION_OBJECT, fn_name, NULL);
      switched_count = switched_count + 1;
      report = saying(rehearsal, 'would switch: ', 'will switch: ') || fn_name || ' (' || fn_entry ||
               ', NULL keyword by argument: ' || fn_nulls || ')' || fn_notes;
    END
    SUSPEND;
  END

  IF (switched_count = 0) THEN
  BEGIN
    report = 'nothing to switch: no legacy declaration of the nine names the morvane module';
    SUSPEND;
    EXIT;
  END

  -- Everything that reaches a switched function, a step further each pass
  -- until a pass finds nothing new: what calls it (routines, triggers,
  -- views, computed columns, indexes), then what uses those.  A computed
  -- column's expression is a domain of its own; the column is reached
  -- through it.
  reached_before = 0;
  WHILE (CHAR_LENGTH(reached) > reached_before) DO
  BEGIN
    reached_before = CHAR_LENGTH(reached);
    FOR SELECT DISTINCT object_key(d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME), NULL)
          FROM RDB$DEPENDENCIES d
          WHERE POSITION('|' || object_key(d.RDB$DEPENDED_ON_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDED_ON_NAME),
                                    NULL, TRIM(TRAILING FROM d.RDB$PACKAGE_NAME)) IN :reached) > 0
             OR POSITION('|' || object_key(d.RDB$DEPENDED_ON_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDED_ON_NAME),
                                    TRIM(TRAILING FROM d.RDB$FIELD_NAME)) IN :reached) > 0
          INTO found_key DO
      IF (POSITION('|' || found_key IN reached) = 0) THEN
        reached = reached || found_key;
    FOR SELECT object_key(:TABLE_OBJECT, TRIM(TRAILING FROM f.RDB$RELATION_NAME), TRIM(TRAILING FROM f.RDB$FIELD_NAME))
          FROM RDB$RELATION_FIELDS f
          WHERE POSITION('|' || object_key(:COMPUTED_COLUMN, TRIM(TRAILING FROM f.RDB$FIELD_SOURCE), NULL) IN :reached) > 0
          INTO found_key DO
      IF (POSITION('|' || found_key IN reached) = 0) THEN
        reached = reached || found_key;
  END

  FOR SELECT TRIM(TRAILING FROM i.RDB$INDEX_NAME), COALESCE(i.RDB$INDEX_INACTIVE, 0)
        FROM RDB$INDICES i
        WHERE i.RDB$EXPRESSION_BLR IS NOT NULL AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0
          AND (COALESCE(i.RDB$INDEX_INACTIVE, 0) <> 0 OR
               POSITION('|' || object_key(:EXPRESSION_INDEX, TRIM(TRAILING FROM i.RDB$INDEX_NAME), NULL)
                        IN :reached) > 0)
        ORDER BY i.RDB$INDEX_NAME
        INTO idx_name, idx_inactive DO
  BEGIN
    -- An inactive index holds no keys (and after a restore no recorded
    -- dependencies either): building it later uses the UDR module.
    IF (idx_inactive <> 0) THEN
      report = 'inactive index left inactive: ' || idx_name ||
               ' (ALTER INDEX ... ACTIVE or activate_indexes.sql builds it)';
    ELSE IF (quoted(idx_name, db_dialect) IS NULL) THEN
      report = saying(rehearsal, 'would leave alone', 'left alone') || ': index ' || idx_name ||
               ': its name needs quotes; rebuild it by hand (ALTER INDEX ... INACTIVE, then ACTIVE)';
    ELSE
    BEGIN
      alter_statements = alter_statements ||
        'ALTER INDEX ' || quoted(idx_name, db_dialect) || ' INACTIVE' || ASCII_CHAR(10) ||
        'ALTER INDEX ' || quoted(idx_name, db_dialect) || ' ACTIVE' || ASCII_CHAR(10);
      rebuild_count = rebuild_count + 1;
      report = saying(rehearsal, 'would rebuild index: ', 'will rebuild index: ') || idx_name;
    END
    SUSPEND;
  END

  SELECT COUNT(*) FROM MON$ATTACHMENTS
    WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0
    INTO others;
  IF (rebuild_count > 0 AND others > 0) THEN
  BEGIN
    report = saying(rehearsal, 'would refuse now: ', 'refused: ') || others ||
             ' other connection(s) attached, whose statements a rebuilt index would break; ' ||
             'run it when no one else is attached (gfix -shut single keeps others out)';
    SUSPEND;
    IF (NOT rehearsal) THEN
      EXECUTE PROCEDURE stop;
    EXIT;
  END

  IF (rehearsal) THEN
  BEGIN
    report = 'rehearsal: nothing was changed';
    SUSPEND;
    EXIT;
  END

  -- The statements gathered above, one a line, in the order reported.
  WHILE (alter_statements <> '') DO
  BEGIN
    statement_text = LEFT(alter_statements, POSITION(ASCII_CHAR(10) IN alter_statements) - 1);
    alter_statements = SUBSTRING(alter_statements FROM POSITION(ASCII_CHAR(10) IN alter_statements) + 1);
    EXECUTE STATEMENT statement_text;
  END
  report = 'committing: ' || switched_count || ' function(s) switched, ' || rebuild_count ||
           ' index(es) rebuilt; if COMMIT fails below, nothing was changed';
  SUSPEND;
  RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCHED',
                  switched_count || ' function(s) switched, ' || rebuild_count || ' index(es) rebuilt');
END^

SET TERM ; ^
COMMIT;
SELECT 'committed: ' || RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCHED') FROM RDB$DATABASE
  WHERE RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCHED') IS NOT NULL;
