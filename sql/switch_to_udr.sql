-- switch_to_udr.sql - moves a database's legacy declarations of morvane's
-- nine functions onto the UDR module, in place, keeping every answer.
--
-- Rehearse first: rehearse_switch_to_udr.sql, beside this file, runs this
-- same analysis and report ("would switch", "would leave alone", "would
-- check index") and changes nothing.  Then switch:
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
-- No index is touched: the keys the legacy module made are the keys the
-- UDR module makes.  The declarations change in a transaction of their
-- own, and only in the catalogue, so that whatever stops it (an error, a
-- COMMIT that fails, isql or the server killed) leaves every index as it
-- was and the database either switched or not.  It never waits: a function
-- another connection holds makes that COMMIT fail at once.
--
-- Then each active expression index that reaches a function on the UDR
-- module (directly, or through a computed column, a PSQL routine, a
-- package or a view) is checked, reading only: every row must be found
-- through the index by the value the UDR module now gives for it.  An
-- index that disagrees, or that cannot be checked, is named and isql
-- exits with an error.  A run that stops before its last line is simply
-- run again: it switches what is left and checks every such index anew.
-- The switch still refuses while another connection is attached and such
-- an index exists, whose compiled statements would go on with the old
-- declaration.  Other expression indexes are not touched.
--
-- activate_indexes.sql, beside this file, runs this same block to build
-- the inactive indexes instead, naming them by the same rule.
--
-- Left alone, and reported: functions of other modules, and declarations
-- the UDR module cannot stand in for (BY DESCRIPTOR arguments, FREE_IT or
-- RETURNS PARAMETER results, other types or argument counts, names that a
-- dialect 1 database cannot quote).  A second run finds nothing to switch
-- and checks the indexes again.
SET BAIL ON;
SET AUTODDL OFF;
SET HEADING OFF;
COMMIT;
SET TRANSACTION NO WAIT;
SET TERM ^ ;

-- Each report line is one row, and rows longer than an 80-column terminal
-- are folded: isql pads every row to the width of its column, so the column
-- is no wider than a terminal, and a longer line goes on in rows of its own,
-- indented by two blanks.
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
  -- RDB$DEPENDENT_TYPE and RDB$DEPENDED_ON_TYPE:
  DECLARE TABLE_OBJECT SMALLINT = 0;
  DECLARE COMPUTED_COLUMN SMALLINT = 3;  -- the domain of its expression
  DECLARE EXPRESSION_INDEX SMALLINT = 6;
  DECLARE FUNCTION_OBJECT SMALLINT = 15;
  -- A VARCHAR holds at most this many bytes.
  DECLARE VARCHAR_BYTES INTEGER = 32765;

  DECLARE report VARCHAR(500) CHARACTER SET UTF8;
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
  DECLARE check_count INTEGER = 0;
  DECLARE udr_count INTEGER = 0;
  DECLARE checked BLOB SUB_TYPE TEXT CHARACTER SET UTF8 = '|';
  DECLARE idx_relation VARCHAR(63) CHARACTER SET UTF8;
  DECLARE relation_text VARCHAR(130) CHARACTER SET UTF8;
  DECLARE idx_expression VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE idx_condition VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE partial_indexes BOOLEAN;
  DECLARE rows_read INTEGER;
  DECLARE rows_missed INTEGER;
  DECLARE trouble INTEGER = 0;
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

  -- Makes the statement fail, with why as its message, so that isql
  -- stops with an error (why in at most 51 characters: the engine quotes
  -- no more of a string that is no number).
  DECLARE PROCEDURE stop (why VARCHAR(100)) AS
    DECLARE never INTEGER;
  BEGIN
    never = CAST(why AS INTEGER);
  END
BEGIN
  rehearsal = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'REHEARSAL';
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;

  -- activate_indexes.sql: builds every inactive index (a restore leaves
  -- state 1 or 3), each in a transaction of its own, so that one that
  -- cannot be built stops none of the others.  Primary and unique keys
  -- come before the foreign keys that need them.
  IF (RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'ACTIVATE') THEN
  BEGIN
    FOR SELECT TRIM(TRAILING FROM RDB$INDEX_NAME) FROM RDB$INDICES
          WHERE COALESCE(RDB$INDEX_INACTIVE, 0) <> 0 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0
          ORDER BY RDB$FOREIGN_KEY NULLS FIRST, RDB$INDEX_NAME
          INTO idx_name DO
    BEGIN
      IF (quoted(idx_name, db_dialect) IS NULL) THEN
        report = 'not built: ' || idx_name || ': its name needs quotes, which a dialect 1 database cannot read';
      ELSE
      BEGIN
        IN AUTONOMOUS TRANSACTION DO
          EXECUTE STATEMENT 'ALTER INDEX ' || quoted(idx_name, db_dialect) || ' ACTIVE';
        report = 'built index: ' || idx_name;
        WHEN ANY DO
          report = 'not built: ' || idx_name || ' (SQLSTATE ' || SQLSTATE || ', GDSCODE ' || GDSCODE ||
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
    IF (trouble > 0) THEN
      EXECUTE PROCEDURE stop('not every index was built (see above)');
    EXIT;
  END

  -- Only SYSDBA, the owner and RDB$ADMIN see every connection; the check
  -- for other connections below needs that.
  IF (CURRENT_USER <> 'SYSDBA' AND CURRENT_ROLE <> 'RDB$ADMIN' AND CURRENT_USER IS DISTINCT FROM
      (SELECT TRIM(TRAILING FROM RDB$OWNER_NAME) FROM RDB$RELATIONS
        WHERE RDB$RELATION_NAME = 'RDB$DATABASE')) THEN
  BEGIN
    report = 'refused: run it as SYSDBA or the database''s owner';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    EXECUTE PROCEDURE stop('the switch stopped (see above): nothing was changed');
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
      -- Its indexes are checked again: an earlier run may have stopped
      -- before it checked them.
      reached = reached || object_key(FUNCTION_OBJECT, fn_name, NULL);
      udr_count = udr_count + 1;
      report = 'already on the UDR module: ' || fn_name;
      FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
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
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  IF (switched_count = 0) THEN
  BEGIN
    report = 'nothing to switch: no legacy declaration of the nine names the morvane module';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    IF (udr_count = 0) THEN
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
      report = 'inactive index left inactive: ' || idx_name || ' (activate_indexes.sql builds it)';
    ELSE
    BEGIN
      checked = checked || object_key(EXPRESSION_INDEX, idx_name, NULL);
      check_count = check_count + 1;
      report = saying(rehearsal, 'would check index: ', 'will check index: ') || idx_name;
    END
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  SELECT COUNT(*) FROM MON$ATTACHMENTS
    WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0
    INTO others;
  IF (check_count > 0 AND others > 0) THEN
  BEGIN
    report = saying(rehearsal, 'would refuse now: ', 'refused: ') || others ||
             ' other connection(s) attached, whose statements would go on with the old declarations; ' ||
             'run it when no one else is attached (gfix -shut single keeps others out)';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    IF (NOT rehearsal) THEN
      EXECUTE PROCEDURE stop('the switch stopped (see above): nothing was changed');
    EXIT;
  END

  IF (rehearsal) THEN
  BEGIN
    report = 'rehearsal: nothing was changed';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    EXIT;
  END

  -- The declarations change in a transaction of their own, which touches
  -- no index: stopped anywhere, it leaves the database as it was.
  IF (switched_count > 0) THEN
  BEGIN
    report = 'committing: ' || switched_count || ' function(s) switched, no index touched';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    BEGIN
      IN AUTONOMOUS TRANSACTION DO
        WHILE (alter_statements <> '') DO
        BEGIN
          statement_text = LEFT(alter_statements, POSITION(ASCII_CHAR(10) IN alter_statements) - 1);
          alter_statements = SUBSTRING(alter_statements FROM POSITION(ASCII_CHAR(10) IN alter_statements) + 1);
          EXECUTE STATEMENT statement_text;
        END
      WHEN ANY DO
      BEGIN
        report = 'not committed: nothing was changed (the reason follows); run it again once it is gone';
        FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
        EXCEPTION;
      END
    END
    report = 'committed: ' || switched_count || ' function(s) switched';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  -- Each index reached, read through: every row must be found through it
  -- by the value the UDR module gives for it now.  An index of 5.0 may
  -- hold only the rows its condition picks; older servers have no such
  -- column, so it is read by a statement of its own.
  partial_indexes = EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                             WHERE RDB$RELATION_NAME = 'RDB$INDICES' AND RDB$FIELD_NAME = 'RDB$CONDITION_SOURCE');
  FOR SELECT TRIM(TRAILING FROM i.RDB$INDEX_NAME), TRIM(TRAILING FROM i.RDB$RELATION_NAME),
             CAST(SUBSTRING(i.RDB$EXPRESSION_SOURCE FROM 1 FOR 8000) AS VARCHAR(8000) CHARACTER SET UTF8)
        FROM RDB$INDICES i
        WHERE i.RDB$EXPRESSION_BLR IS NOT NULL AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0
          AND POSITION('|' || object_key(:EXPRESSION_INDEX, TRIM(TRAILING FROM i.RDB$INDEX_NAME), NULL)
                       IN :checked) > 0
        ORDER BY i.RDB$INDEX_NAME
        INTO idx_name, idx_relation, idx_expression DO
  BEGIN
    -- An old server stored the text with its COMPUTED BY.
    idx_expression = TRIM(idx_expression);
    IF (UPPER(idx_expression) SIMILAR TO 'COMPUTED([[:SPACE:]]+BY)?[[:SPACE:]]*\(%' ESCAPE '\') THEN
      idx_expression = SUBSTRING(idx_expression FROM POSITION('(' IN idx_expression));
    idx_condition = NULL;
    IF (partial_indexes) THEN
      EXECUTE STATEMENT ('SELECT TRIM(CAST(SUBSTRING(RDB$CONDITION_SOURCE FROM 1 FOR 8000) AS VARCHAR(8000) CHARACTER SET UTF8)) ' ||
                         'FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?') (idx_name)
        INTO idx_condition;
    -- The text begins with its WHERE.
    IF (UPPER(idx_condition) SIMILAR TO 'WHERE[[:SPACE:]]%') THEN
      idx_condition = ' AND (' || TRIM(SUBSTRING(idx_condition FROM 6)) || ')';
    ELSE
      idx_condition = '';
    IF (quoted(idx_name, db_dialect) IS NULL OR quoted(idx_relation, db_dialect) IS NULL) THEN
      report = 'index not checked: ' || idx_name ||
               ': its or its table''s name needs quotes, which a dialect 1 database cannot read';
    ELSE IF (idx_expression IS NULL OR idx_expression = '') THEN
      report = 'index not checked: ' || idx_name || ': the database holds no text of its expression';
    ELSE
    BEGIN
      -- Per value the UDR module gives: how many rows have it, and how
      -- many of those the index finds under it (the value is tested again
      -- on each row found).  The values are sorted, never read in the
      -- index's own order, which a wrong key would disturb.
      relation_text = quoted(idx_relation, db_dialect);
      statement_text =
        'SELECT COALESCE(SUM(key_rows), 0), COALESCE(SUM(ABS(key_rows - (SELECT COUNT(*) FROM ' ||
        relation_text || ' WHERE ' || idx_expression || ' IS NOT DISTINCT FROM morvane_keys.key_value AND (' ||
        idx_expression || ' IS NOT DISTINCT FROM morvane_keys.key_value) IS TRUE' || idx_condition || ' PLAN (' || relation_text ||
        ' INDEX (' || quoted(idx_name, db_dialect) || '))))), 0)' ||
        ' FROM (SELECT key_value, COUNT(*) AS key_rows FROM (SELECT ' || idx_expression ||
        ' AS key_value FROM ' || relation_text || ' WHERE TRUE' || idx_condition || ') morvane_rows GROUP BY key_value' ||
        ' PLAN SORT (morvane_rows ' || relation_text || ' NATURAL)) morvane_keys';
      EXECUTE STATEMENT statement_text INTO rows_read, rows_missed;
      IF (rows_missed = 0) THEN
        report = 'index agrees with the UDR module: ' || idx_name || ' (' || rows_read || ' row(s))';
      ELSE
        report = 'index disagrees with the UDR module: ' || idx_name || ': ' || rows_missed || ' of ' ||
                 rows_read || ' row(s) are not found through it by the value the UDR module gives them; ' ||
                 'gbak -b and gbak -c of the database builds it anew';
      WHEN ANY DO
        report = 'index not checked: ' || idx_name || ': the check failed (SQLSTATE ' || SQLSTATE ||
                 ', GDSCODE ' || GDSCODE || '); a row the UDR module cannot answer for fails it too';
    END
    IF (report NOT STARTING WITH 'index agrees') THEN
      trouble = trouble + 1;
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END
  IF (trouble > 0) THEN
    EXECUTE PROCEDURE stop('switched, but an index needs care (see above)');
END^

SET TERM ; ^
COMMIT;
