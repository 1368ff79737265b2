-- check_indexes.sql - checks every active expression index that reaches a
-- function of morvane's nine (directly, or through a computed column, a
-- PSQL routine, a package or a view), reading only: every row must be
-- found through the index by the value the UDR module gives for it.  It
-- walks from every function on the UDR module and from every legacy
-- declaration whose module is morvane and whose entry point is one of the
-- nine.  switch_to_udr.sql runs it after its COMMIT; a DBA may run it any
-- time:
--
--   isql-fb -user SYSDBA -i check_indexes.sql /path/to/database.fdb
--
-- In a rehearsal (context variable MORVANE_SWITCH = 'REHEARSAL') it only
-- names the indexes it would check, reading no table.  isql exits with an
-- error when an index disagrees.
SET BAIL ON;
SET HEADING OFF;
SET TERM ^ ;

EXECUTE BLOCK RETURNS (report_row VARCHAR(78) CHARACTER SET UTF8) AS
  -- RDB$DEPENDENT_TYPE and RDB$DEPENDED_ON_TYPE:
  DECLARE TABLE_OBJECT SMALLINT = 0;
  DECLARE COMPUTED_COLUMN SMALLINT = 3;  -- the domain of its expression
  DECLARE PROCEDURE_OBJECT SMALLINT = 5;
  DECLARE EXPRESSION_INDEX SMALLINT = 6;
  DECLARE FUNCTION_OBJECT SMALLINT = 15;
  DECLARE PACKAGE_OBJECT SMALLINT = 18;  -- its header; 19 is its body
  -- A VARCHAR holds at most this many bytes.
  DECLARE VARCHAR_BYTES INTEGER = 32765;

  DECLARE report VARCHAR(500) CHARACTER SET UTF8;
  DECLARE rehearsal BOOLEAN;
  DECLARE db_dialect SMALLINT;
  DECLARE fn_name VARCHAR(63) CHARACTER SET UTF8;
  -- The objects that reach a switched function, for the walk below, each
  -- as object_key gives it.  A hash of the key picks one of 31 strings and
  -- one of the 7 regions of 4680 bytes in it; a region holds its keys each
  -- after a zero byte (no name holds one), then a zero byte, then zero
  -- bytes to its end.  So asking whether an object is there reads one
  -- region, however many objects there are; a key for which its region has
  -- no room left goes to reached_spill.  The objects reached in the last
  -- step (level) and in this one (next_level, its last part in next_tail,
  -- so that adding to it copies little), and the expression indexes among
  -- them.
  DECLARE reached_00 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_01 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_02 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_03 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_04 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_05 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_06 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_07 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_08 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_09 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_10 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_11 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_12 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_13 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_14 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_15 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_16 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_17 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_18 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_19 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_20 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_21 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_22 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_23 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_24 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_25 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_26 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_27 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_28 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_29 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE reached_30 VARCHAR(32760) CHARACTER SET OCTETS;
  DECLARE REGION_BYTES SMALLINT = 4680;
  DECLARE reached_bucket SMALLINT;
  DECLARE region_start SMALLINT;
  DECLARE region VARCHAR(4680) CHARACTER SET OCTETS;
  DECLARE region_end SMALLINT;
  DECLARE reached_spill BLOB SUB_TYPE BINARY = x'00';
  DECLARE reached_entry VARCHAR(600) CHARACTER SET OCTETS;
  DECLARE level BLOB SUB_TYPE BINARY = '';
  DECLARE next_level BLOB SUB_TYPE BINARY;
  DECLARE next_tail VARCHAR(32765) CHARACTER SET OCTETS;
  DECLARE reached_indexes BLOB SUB_TYPE BINARY = x'00';
  DECLARE found_type SMALLINT;
  DECLARE found_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE found_field VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_inactive SMALLINT;
  DECLARE check_count INTEGER = 0;
  DECLARE udr_count INTEGER = 0;
  DECLARE checked BLOB SUB_TYPE BINARY = x'00';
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
  -- switched function.  Tables (type 0) and views (1) are one kind, and a
  -- column is its table's name and its own; a package's header (18) and
  -- body (19) are one; other objects are their type and name.  The name's
  -- length in bytes comes first, so that no two objects share a key.
  DECLARE FUNCTION object_key (object_type SMALLINT, name VARCHAR(63) CHARACTER SET UTF8,
                               field VARCHAR(63) CHARACTER SET UTF8)
    RETURNS VARCHAR(600) CHARACTER SET OCTETS AS
  BEGIN
    RETURN DECODE(object_type, 1, 0, 19, 18, object_type) || ':' || OCTET_LENGTH(name) || ':' ||
           name || COALESCE(field, '');
  END

  -- The objects whose keys a list holds, each key followed by a zero byte,
  -- in the list's order: type (0 for a table or view, 18 for a package),
  -- name, and the column's name or NULL.  The list is read in pieces, so
  -- that a long one costs no more per key than a short one.
  DECLARE PROCEDURE listed_objects (list BLOB SUB_TYPE BINARY)
    RETURNS (object_type SMALLINT, name VARCHAR(63) CHARACTER SET UTF8,
             field VARCHAR(63) CHARACTER SET UTF8) AS
    DECLARE PIECE_BYTES INTEGER = 4000;
    DECLARE list_bytes INTEGER;
    DECLARE read_bytes INTEGER = 0;
    DECLARE piece VARCHAR(8000) CHARACTER SET OCTETS = '';
    DECLARE key_start INTEGER = 1;
    DECLARE key_end INTEGER;
    DECLARE entry VARCHAR(600) CHARACTER SET OCTETS;
    DECLARE colon INTEGER;
    DECLARE name_bytes INTEGER;
  BEGIN
    list_bytes = OCTET_LENGTH(list);
    WHILE (1 = 1) DO
    BEGIN
      key_end = POSITION(x'00', piece, key_start);
      IF (key_end = 0) THEN
      BEGIN
        IF (read_bytes >= list_bytes) THEN
          LEAVE;
        piece = SUBSTRING(piece FROM key_start) || SUBSTRING(list FROM read_bytes + 1 FOR PIECE_BYTES);
        read_bytes = read_bytes + PIECE_BYTES;
        key_start = 1;
      END
      ELSE
      BEGIN
        entry = SUBSTRING(piece FROM key_start FOR key_end - key_start);
        key_start = key_end + 1;
        colon = POSITION(':' IN entry);
        object_type = LEFT(entry, colon - 1);
        entry = SUBSTRING(entry FROM colon + 1);
        colon = POSITION(':' IN entry);
        name_bytes = LEFT(entry, colon - 1);
        name = CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(252) CHARACTER SET UTF8);
        field = NULLIF(CAST(SUBSTRING(entry FROM colon + 1 + name_bytes) AS VARCHAR(252) CHARACTER SET UTF8), '');
        SUSPEND;
      END
    END
  END

  -- Whether a list of names, each between zero bytes, holds a name.
  DECLARE FUNCTION listed (list BLOB SUB_TYPE BINARY, name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS BOOLEAN AS
  BEGIN
    RETURN POSITION(x'00' || CAST(name AS VARCHAR(252) CHARACTER SET OCTETS) || x'00' IN list) > 0;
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

BEGIN
  rehearsal = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'REHEARSAL';
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;

  FOR SELECT TRIM(TRAILING FROM f.RDB$FUNCTION_NAME)
        FROM RDB$FUNCTIONS f
        WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$PACKAGE_NAME IS NULL
          AND ((TRIM(f.RDB$ENGINE_NAME) = 'UDR' AND TRIM(f.RDB$ENTRYPOINT) STARTING WITH 'morvane_udr!')
            OR (f.RDB$LEGACY_FLAG = 1
                AND module_file(TRIM(f.RDB$MODULE_NAME)) IN ('morvane', 'morvane.so', 'morvane.dll')
                AND TRIM(f.RDB$ENTRYPOINT) IN ('IF_SS', 'IF_SN', 'IF_ST', 'IF_NS', 'IF_NN', 'IF_NT',
                                               'IF_TS', 'IF_TN', 'IF_TT')))
        INTO fn_name DO
    level = level || object_key(FUNCTION_OBJECT, fn_name, NULL) || x'00';

  -- Everything that reaches a switched function, one step further each
  -- time round: what calls the objects reached in the last step (routines,
  -- triggers, views, computed columns, indexes), then what uses those,
  -- until a step finds nothing new.  Each object is looked up through the
  -- catalogue's indexes and followed once, cycles among them included.  A
  -- dependency record names a table's column, a package's routine (with the
  -- package beside it) or the object itself.  A computed column's
  -- expression is a domain of its own; the column is reached through it.
  -- The functions it starts from are external declarations, which depend
  -- on nothing: nothing reaches back to them.
  region = RPAD(x'00', REGION_BYTES, x'00');
  reached_00 = RPAD(region, 32760, region);
  reached_01 = reached_00;
  reached_02 = reached_00;
  reached_03 = reached_00;
  reached_04 = reached_00;
  reached_05 = reached_00;
  reached_06 = reached_00;
  reached_07 = reached_00;
  reached_08 = reached_00;
  reached_09 = reached_00;
  reached_10 = reached_00;
  reached_11 = reached_00;
  reached_12 = reached_00;
  reached_13 = reached_00;
  reached_14 = reached_00;
  reached_15 = reached_00;
  reached_16 = reached_00;
  reached_17 = reached_00;
  reached_18 = reached_00;
  reached_19 = reached_00;
  reached_20 = reached_00;
  reached_21 = reached_00;
  reached_22 = reached_00;
  reached_23 = reached_00;
  reached_24 = reached_00;
  reached_25 = reached_00;
  reached_26 = reached_00;
  reached_27 = reached_00;
  reached_28 = reached_00;
  reached_29 = reached_00;
  reached_30 = reached_00;
  WHILE (OCTET_LENGTH(level) > 0) DO
  BEGIN
    next_level = '';
    next_tail = '';
    FOR SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME), NULL
          FROM listed_objects(:level) o
          JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_NAME = o.name
          WHERE (o.object_type = :TABLE_OBJECT AND d.RDB$DEPENDED_ON_TYPE IN (0, 1) AND
                 (o.field IS NULL OR d.RDB$FIELD_NAME = o.field))
             OR (o.object_type = :PACKAGE_OBJECT AND d.RDB$DEPENDED_ON_TYPE IN (18, 19))
             OR (o.object_type NOT IN (:TABLE_OBJECT, :PACKAGE_OBJECT) AND d.RDB$DEPENDED_ON_TYPE = o.object_type)
        UNION
        SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME), NULL
          FROM listed_objects(:level) o
          JOIN RDB$FUNCTIONS r ON o.object_type = :PACKAGE_OBJECT AND r.RDB$PACKAGE_NAME = o.name
          JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_NAME = r.RDB$FUNCTION_NAME
           AND d.RDB$PACKAGE_NAME = r.RDB$PACKAGE_NAME AND d.RDB$DEPENDED_ON_TYPE = :FUNCTION_OBJECT
        UNION
        SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME), NULL
          FROM listed_objects(:level) o
          JOIN RDB$PROCEDURES r ON o.object_type = :PACKAGE_OBJECT AND r.RDB$PACKAGE_NAME = o.name
          JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_NAME = r.RDB$PROCEDURE_NAME
           AND d.RDB$PACKAGE_NAME = r.RDB$PACKAGE_NAME AND d.RDB$DEPENDED_ON_TYPE = :PROCEDURE_OBJECT
        UNION
        SELECT :TABLE_OBJECT, TRIM(TRAILING FROM f.RDB$RELATION_NAME), TRIM(TRAILING FROM f.RDB$FIELD_NAME)
          FROM listed_objects(:level) o
          JOIN RDB$RELATION_FIELDS f ON o.object_type = :COMPUTED_COLUMN AND f.RDB$FIELD_SOURCE = o.name
        INTO found_type, found_name, found_field DO
    BEGIN
      reached_entry = object_key(found_type, found_name, found_field);
      reached_bucket = MOD(HASH(reached_entry), 31);
      region_start = MOD(HASH(reached_entry), 7) * REGION_BYTES + 1;
      region = SUBSTRING(DECODE(reached_bucket,
                              0, reached_00, 1, reached_01, 2, reached_02, 3, reached_03, 4, reached_04,
                              5, reached_05, 6, reached_06, 7, reached_07, 8, reached_08, 9, reached_09,
                              10, reached_10, 11, reached_11, 12, reached_12, 13, reached_13, 14, reached_14,
                              15, reached_15, 16, reached_16, 17, reached_17, 18, reached_18, 19, reached_19,
                              20, reached_20, 21, reached_21, 22, reached_22, 23, reached_23, 24, reached_24,
                              25, reached_25, 26, reached_26, 27, reached_27, 28, reached_28, 29, reached_29,
                              30, reached_30) FROM region_start FOR REGION_BYTES);
      region_end = POSITION(x'0000' IN region);
      IF (POSITION(x'00' || reached_entry || x'00' IN LEFT(region, region_end)) = 0 AND
          (OCTET_LENGTH(reached_spill) = 1 OR POSITION(x'00' || reached_entry || x'00' IN reached_spill) = 0)) THEN
      BEGIN
        -- Into the region after its last key, keeping a zero byte at its end.
        IF (region_end + OCTET_LENGTH(reached_entry) + 1 >= REGION_BYTES) THEN
          reached_spill = reached_spill || reached_entry || x'00';
        ELSE IF (reached_bucket = 0) THEN
          reached_00 = OVERLAY(reached_00 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 1) THEN
          reached_01 = OVERLAY(reached_01 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 2) THEN
          reached_02 = OVERLAY(reached_02 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 3) THEN
          reached_03 = OVERLAY(reached_03 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 4) THEN
          reached_04 = OVERLAY(reached_04 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 5) THEN
          reached_05 = OVERLAY(reached_05 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 6) THEN
          reached_06 = OVERLAY(reached_06 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 7) THEN
          reached_07 = OVERLAY(reached_07 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 8) THEN
          reached_08 = OVERLAY(reached_08 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 9) THEN
          reached_09 = OVERLAY(reached_09 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 10) THEN
          reached_10 = OVERLAY(reached_10 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 11) THEN
          reached_11 = OVERLAY(reached_11 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 12) THEN
          reached_12 = OVERLAY(reached_12 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 13) THEN
          reached_13 = OVERLAY(reached_13 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 14) THEN
          reached_14 = OVERLAY(reached_14 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 15) THEN
          reached_15 = OVERLAY(reached_15 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 16) THEN
          reached_16 = OVERLAY(reached_16 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 17) THEN
          reached_17 = OVERLAY(reached_17 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 18) THEN
          reached_18 = OVERLAY(reached_18 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 19) THEN
          reached_19 = OVERLAY(reached_19 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 20) THEN
          reached_20 = OVERLAY(reached_20 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 21) THEN
          reached_21 = OVERLAY(reached_21 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 22) THEN
          reached_22 = OVERLAY(reached_22 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 23) THEN
          reached_23 = OVERLAY(reached_23 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 24) THEN
          reached_24 = OVERLAY(reached_24 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 25) THEN
          reached_25 = OVERLAY(reached_25 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 26) THEN
          reached_26 = OVERLAY(reached_26 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 27) THEN
          reached_27 = OVERLAY(reached_27 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 28) THEN
          reached_28 = OVERLAY(reached_28 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 29) THEN
          reached_29 = OVERLAY(reached_29 PLACING reached_entry || x'00' FROM region_start + region_end);
        ELSE IF (reached_bucket = 30) THEN
          reached_30 = OVERLAY(reached_30 PLACING reached_entry || x'00' FROM region_start + region_end);
        IF (OCTET_LENGTH(next_tail) + OCTET_LENGTH(reached_entry) >= VARCHAR_BYTES) THEN
        BEGIN
          next_level = next_level || next_tail;
          next_tail = '';
        END
        next_tail = next_tail || reached_entry || x'00';
        IF (found_type = EXPRESSION_INDEX) THEN
          reached_indexes = reached_indexes || CAST(found_name AS VARCHAR(252) CHARACTER SET OCTETS) || x'00';
      END
    END
    level = next_level || next_tail;
  END

  FOR SELECT TRIM(TRAILING FROM i.RDB$INDEX_NAME), COALESCE(i.RDB$INDEX_INACTIVE, 0)
        FROM RDB$INDICES i
        WHERE i.RDB$EXPRESSION_BLR IS NOT NULL AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0
          AND (COALESCE(i.RDB$INDEX_INACTIVE, 0) <> 0 OR listed(:reached_indexes, TRIM(TRAILING FROM i.RDB$INDEX_NAME)))
        ORDER BY i.RDB$INDEX_NAME
        INTO idx_name, idx_inactive DO
  BEGIN
    -- An inactive index holds no keys (and after a restore no recorded
    -- dependencies either): building it later uses the UDR module.
    IF (idx_inactive <> 0) THEN
      report = 'inactive index left inactive: ' || idx_name || ' (activate_indexes.sql builds it)';
    ELSE
    BEGIN
      checked = checked || CAST(idx_name AS VARCHAR(252) CHARACTER SET OCTETS) || x'00';
      check_count = check_count + 1;
      report = saying(rehearsal, 'would check index: ', 'will check index: ') || idx_name;
    END
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  IF (rehearsal) THEN
    EXIT;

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
          AND listed(:checked, TRIM(TRAILING FROM i.RDB$INDEX_NAME))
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
    IF (report STARTING WITH 'index disagrees') THEN
      trouble = trouble + 1;
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END
  -- The reason as a report row, then a failure that names it, so that
  -- isql stops with an error.
  IF (trouble > 0) THEN
  BEGIN
    report = 'an index disagrees with the UDR module (see above)';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    report = RDB$GET_CONTEXT('SYSTEM', report);
  END
END^

SET TERM ; ^
COMMIT;
