-- check_indexes.sql - checks, reading only, that every active index whose
-- keys a function on the UDR module makes holds the keys the UDR module
-- gives: every row must be found through the index by its value now.
--
--   isql-fb -user SYSDBA -i check_indexes.sql /path/to/database.fdb
--
-- switch_to_udr.sql runs it after its COMMIT; it may be run on its own at
-- any time, from a connection in any character set, and changes nothing.
-- An index is reached when its expression or (5.0) its condition calls a
-- function of the UDR module (entry point morvane_udr!...), directly or
-- through a computed column, a PSQL procedure, function, trigger or
-- package, or a view, however many steps away.  Each is reported as one
-- of: agrees (every row found), disagrees (rows not found: isql exits with
-- an error), or not checked, with the reason, what was and was not
-- verified, and the command that makes it anew.  An index that reaches a
-- legacy declaration of the nine that is not switched is named, not read.
-- The last line sums them up; a not checked index is no pass.  On 6.0
-- every object is its schema and its name ("S"."I"), and each index's
-- expression is read in its own schema's search path, where a name it does
-- not qualify stands for what it did when the index was made; the
-- connection's search path is put back after.
--
-- With the context variable USER_SESSION.MORVANE_SWITCH set to REHEARSAL
-- (rehearse_switch_to_udr.sql sets it) it names the indexes it would check,
-- those that reach the legacy declarations of the nine as well, and reads
-- no table.
SET BAIL ON;
SET HEADING OFF;
SET TERM ^ ;

-- Each report line is one row, and rows longer than an 80-column terminal
-- are folded: isql pads every row to the width of its column, so the column
-- is no wider than a terminal, and a longer line goes on in rows of its own,
-- indented by two blanks.  Names are held in UTF8 and every key in OCTETS,
-- and each text that a name joins starts in UTF8, so that no name passes
-- through the connection's character set on its way.
EXECUTE BLOCK RETURNS (report_row VARCHAR(78) CHARACTER SET UTF8) AS
  -- RDB$DEPENDENT_TYPE and RDB$DEPENDED_ON_TYPE:
  DECLARE TABLE_OBJECT SMALLINT = 0;
  DECLARE TRIGGER_OBJECT SMALLINT = 2;
  DECLARE EXPRESSION_INDEX SMALLINT = 6;
  DECLARE FUNCTION_OBJECT SMALLINT = 15;
  DECLARE INDEX_CONDITION SMALLINT = 37;  -- 5.0: a partial index's WHERE
  -- GDSCODEs the check tells apart.
  DECLARE INDEX_UNUSED INTEGER = 335544642;  -- the plan names an index it cannot use
  DECLARE TRANSLITERATION_FAILED INTEGER = 335544565;
  DECLARE MALFORMED_STRING INTEGER = 335544849;

  DECLARE rehearsal BOOLEAN;
  DECLARE db_dialect SMALLINT;
  DECLARE db_charset VARCHAR(63) CHARACTER SET UTF8;
  DECLARE connection_charset VARCHAR(63) CHARACTER SET UTF8;
  DECLARE report VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE remake VARCHAR(4300) CHARACTER SET UTF8;
  -- The walk: its three passes (from the switched functions, from the
  -- nine's legacy declarations not switched, from other legacy
  -- functions), the objects of the step at hand (level), each entry its
  -- number (see object_number), ':' and its key, after a zero byte; what
  -- was reached so far: a bit per number of the tables and views,
  -- procedures and functions, and the keys of the other objects that are
  -- followed (computed columns and their expressions, packages); and what
  -- each pass reached: index names and, for the other legacy functions,
  -- the computed columns as well, each after a zero byte.
  DECLARE pass SMALLINT;
  DECLARE roots_switched BLOB SUB_TYPE BINARY;
  DECLARE roots_legacy BLOB SUB_TYPE BINARY;
  DECLARE roots_other BLOB SUB_TYPE BINARY;
  DECLARE level BLOB SUB_TYPE BINARY;
  DECLARE seen_relations VARCHAR(4096) CHARACTER SET OCTETS;
  DECLARE seen_procedures VARCHAR(4096) CHARACTER SET OCTETS;
  DECLARE seen_functions VARCHAR(4096) CHARACTER SET OCTETS;
  DECLARE seen_others BLOB SUB_TYPE BINARY;
  DECLARE next_others BLOB SUB_TYPE BINARY;
  DECLARE found_indexes BLOB SUB_TYPE BINARY;
  DECLARE found_columns BLOB SUB_TYPE BINARY;
  DECLARE reached_switched BLOB SUB_TYPE BINARY = x'00';
  DECLARE reached_legacy BLOB SUB_TYPE BINARY = x'00';
  DECLARE reached_other BLOB SUB_TYPE BINARY = x'00';
  DECLARE found BLOB SUB_TYPE BINARY;
  DECLARE found_key VARCHAR(1500) CHARACTER SET OCTETS;
  DECLARE found_number INTEGER;
  DECLARE found_schema VARCHAR(63) CHARACTER SET UTF8;
  DECLARE found_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_schema VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_module VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_entry VARCHAR(255) CHARACTER SET UTF8;
  DECLARE fn_engine VARCHAR(63) CHARACTER SET UTF8;
  DECLARE fn_legacy SMALLINT;
  -- The check.
  DECLARE partial_indexes BOOLEAN;
  -- Whether the catalogue holds schemas (6.0): every object is then a
  -- schema and a name, and each index's expression is read in its own
  -- schema's search path, the connection's own (caller_path) put back after.
  DECLARE has_schemas BOOLEAN;
  DECLARE caller_path VARCHAR(8000) CHARACTER SET UTF8;
  DECLARE index_path VARCHAR(300) CHARACTER SET UTF8;
  DECLARE idx_schema VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_label VARCHAR(260) CHARACTER SET UTF8;
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_shown VARCHAR(2100) CHARACTER SET UTF8;
  DECLARE relation_shown VARCHAR(2100) CHARACTER SET UTF8;
  DECLARE idx_relation VARCHAR(63) CHARACTER SET UTF8;
  DECLARE idx_inactive SMALLINT;
  DECLARE idx_legacy SMALLINT;
  DECLARE idx_expression BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE idx_condition BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE idx_field VARCHAR(63) CHARACTER SET UTF8;
  DECLARE key_text BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE where_text BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE relation_text VARCHAR(300) CHARACTER SET UTF8;
  DECLARE index_text VARCHAR(300) CHARACTER SET UTF8;
  DECLARE statement_text BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE form SMALLINT;
  DECLARE form_key BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE form_where BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
  DECLARE refused BOOLEAN;
  DECLARE failure VARCHAR(100);
  DECLARE failure_code INTEGER;
  DECLARE blockers VARCHAR(2000) CHARACTER SET UTF8;
  DECLARE blocking VARCHAR(2000) CHARACTER SET UTF8;
  DECLARE legacy_off BOOLEAN = FALSE;
  DECLARE loading BLOB SUB_TYPE BINARY = x'00';
  DECLARE unloaded VARCHAR(260) CHARACTER SET UTF8;
  DECLARE unloaded_module VARCHAR(300) CHARACTER SET UTF8;
  DECLARE unloaded_failure VARCHAR(100) CHARACTER SET UTF8;
  DECLARE unloaded_routine VARCHAR(260) CHARACTER SET UTF8;
  DECLARE unloaded_via VARCHAR(2200) CHARACTER SET UTF8;
  DECLARE rows_read INTEGER;
  DECLARE rows_missed INTEGER;
  DECLARE check_count INTEGER = 0;
  DECLARE agree_count INTEGER = 0;
  DECLARE disagree_count INTEGER = 0;
  DECLARE unchecked_count INTEGER = 0;
  DECLARE inactive_count INTEGER = 0;

  -- A name as a statement may write it: in quotes in dialect 3, where it
  -- may hold anything; bare in dialect 1, where only a plain name is
  -- possible, and NULL for any other.
  DECLARE FUNCTION quoted (name VARCHAR(63) CHARACTER SET UTF8, dialect SMALLINT)
    RETURNS VARCHAR(130) CHARACTER SET UTF8 AS
  BEGIN
    IF (dialect <> 1) THEN
      RETURN _UTF8 '"' || REPLACE(name, _UTF8 '"', _UTF8 '""') || _UTF8 '"';
    IF (name SIMILAR TO _UTF8 '[A-Z][A-Z0-9_$]*') THEN
      RETURN name;
    RETURN NULL;
  END

  -- The module file a legacy declaration names, in lower case, without
  -- its folder: 'C:\...\UDF\MORVANE.DLL' is 'morvane.dll'.
  DECLARE FUNCTION module_file (module VARCHAR(255) CHARACTER SET UTF8)
    RETURNS VARCHAR(255) CHARACTER SET UTF8 AS
  BEGIN
    module = REVERSE(REPLACE(LOWER(module), _UTF8 '\', _UTF8 '/'));
    IF (POSITION(_UTF8 '/' IN module) > 0) THEN
      module = LEFT(module, POSITION(_UTF8 '/' IN module) - 1);
    RETURN REVERSE(module);
  END

  -- The key under which an object stands in the walk.  Tables (type 0)
  -- and views (1) are one kind, and a column is its table's name and its
  -- own; a package's header (18) and body (19) are one; other objects are
  -- their type, schema (none before 6.0) and name.  The schema's and the
  -- name's lengths in bytes come first, so that no two objects share a key.
  DECLARE FUNCTION object_key (object_type SMALLINT, schema VARCHAR(63) CHARACTER SET UTF8,
                               name VARCHAR(63) CHARACTER SET UTF8, field VARCHAR(63) CHARACTER SET UTF8)
    RETURNS VARCHAR(1500) CHARACTER SET OCTETS AS
    DECLARE schema_bytes VARCHAR(252) CHARACTER SET OCTETS;
    DECLARE name_bytes VARCHAR(252) CHARACTER SET OCTETS;
  BEGIN
    schema_bytes = COALESCE(CAST(schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '');
    name_bytes = CAST(name AS VARCHAR(252) CHARACTER SET OCTETS);
    RETURN _OCTETS '' || DECODE(object_type, 1, 0, 19, 18, object_type) || _OCTETS ':' ||
           OCTET_LENGTH(schema_bytes) || _OCTETS ':' || schema_bytes ||
           OCTET_LENGTH(name_bytes) || _OCTETS ':' || name_bytes ||
           COALESCE(CAST(field AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '');
  END

  -- An object as a report and the lists of reached indexes and columns
  -- name it: with its schema where it has one ("S"."I"), else its name.
  DECLARE FUNCTION named (schema VARCHAR(63) CHARACTER SET UTF8, name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS VARCHAR(260) CHARACTER SET UTF8 AS
  BEGIN
    IF (schema IS NULL) THEN
      RETURN name;
    RETURN _UTF8 '"' || REPLACE(schema, _UTF8 '"', _UTF8 '""') || _UTF8 '"."' ||
           REPLACE(name, _UTF8 '"', _UTF8 '""') || _UTF8 '"';
  END

  -- The number under which the walk marks an object it reached, NULL for
  -- one it keeps by its key: a table's or view's number, a procedure's or
  -- a function's, each kind in a range of 32,768 of its own (the engine
  -- numbers each kind below that).  A name that more than one object of a
  -- kind holds gets no number.
  DECLARE FUNCTION object_number (object_type SMALLINT, schema VARCHAR(63) CHARACTER SET UTF8,
                                  name VARCHAR(63) CHARACTER SET UTF8, field VARCHAR(63) CHARACTER SET UTF8)
    RETURNS INTEGER AS
    DECLARE id INTEGER;
  BEGIN
    IF (field IS NOT NULL) THEN
      RETURN NULL;
    -- With schemas (the numbers are the database's, whatever the schema),
    -- looked up by both through EXECUTE STATEMENT, given in bytes.
    IF (schema IS NOT NULL AND object_type IN (0, 1, 5, 15)) THEN
      EXECUTE STATEMENT (
        'SELECT IIF(COUNT(*) = 1, MIN(' || DECODE(object_type, 5, 'RDB$PROCEDURE_ID', 15, 'RDB$FUNCTION_ID', 'RDB$RELATION_ID') ||
        '), NULL) FROM ' || DECODE(object_type, 5, 'RDB$PROCEDURES', 15, 'RDB$FUNCTIONS', 'RDB$RELATIONS') ||
        ' WHERE RDB$SCHEMA_NAME = CAST(CAST(:s AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8)' ||
        ' AND ' || DECODE(object_type, 5, 'RDB$PROCEDURE_NAME', 15, 'RDB$FUNCTION_NAME', 'RDB$RELATION_NAME') ||
        ' = CAST(CAST(:n AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8)' ||
        IIF(object_type IN (5, 15), ' AND RDB$PACKAGE_NAME IS NULL', ''))
        (s := CAST(schema AS VARCHAR(252) CHARACTER SET OCTETS), n := CAST(name AS VARCHAR(252) CHARACTER SET OCTETS))
        INTO id;
    ELSE IF (schema IS NOT NULL) THEN
      RETURN NULL;
    ELSE IF (object_type IN (0, 1)) THEN
      SELECT IIF(COUNT(*) = 1, MIN(RDB$RELATION_ID), NULL) FROM RDB$RELATIONS
        WHERE RDB$RELATION_NAME = :name INTO id;
    ELSE IF (object_type = 5) THEN
      SELECT IIF(COUNT(*) = 1, MIN(RDB$PROCEDURE_ID), NULL) FROM RDB$PROCEDURES
        WHERE RDB$PROCEDURE_NAME = :name AND RDB$PACKAGE_NAME IS NULL INTO id;
    ELSE IF (object_type = 15) THEN
      SELECT IIF(COUNT(*) = 1, MIN(RDB$FUNCTION_ID), NULL) FROM RDB$FUNCTIONS
        WHERE RDB$FUNCTION_NAME = :name AND RDB$PACKAGE_NAME IS NULL INTO id;
    IF (id BETWEEN 0 AND 32767) THEN
      RETURN DECODE(object_type, 5, 1, 15, 2, 0) * 32768 + id;
    RETURN NULL;
  END

  -- An entry of a list of the walk: the object's number, ':' and its key,
  -- and a zero byte.
  DECLARE FUNCTION walk_entry (object_number INTEGER, object_key VARCHAR(1500) CHARACTER SET OCTETS)
    RETURNS VARCHAR(1520) CHARACTER SET OCTETS AS
  BEGIN
    RETURN COALESCE(object_number || _OCTETS '', _OCTETS '') || _OCTETS ':' || object_key || x'00';
  END

  -- Whether a set of 4,096 bytes has the bit of a number below 32,768.
  DECLARE FUNCTION marked (seen VARCHAR(4096) CHARACTER SET OCTETS, id INTEGER)
    RETURNS BOOLEAN AS
  BEGIN
    RETURN BIN_AND(ASCII_VAL(SUBSTRING(seen FROM BIN_SHR(id, 3) + 1 FOR 1)), BIN_SHL(1, BIN_AND(id, 7))) <> 0;
  END

  -- The set with the bit of a number below 32,768 set.
  DECLARE FUNCTION with_mark (seen VARCHAR(4096) CHARACTER SET OCTETS, id INTEGER)
    RETURNS VARCHAR(4096) CHARACTER SET OCTETS AS
    DECLARE byte_at INTEGER;
  BEGIN
    byte_at = BIN_SHR(id, 3) + 1;
    RETURN OVERLAY(seen PLACING CAST(ASCII_CHAR(BIN_OR(ASCII_VAL(SUBSTRING(seen FROM byte_at FOR 1)),
                                                        BIN_SHL(1, BIN_AND(id, 7))))
                                     AS CHAR(1) CHARACTER SET OCTETS)
                   FROM byte_at FOR 1);
  END

  -- An index as the lists of reached indexes hold it: its schema's length
  -- in bytes, ':', its schema (none before 6.0) and its name; and the two
  -- parts of one.
  DECLARE FUNCTION index_entry (schema VARCHAR(63) CHARACTER SET UTF8, name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS VARCHAR(600) CHARACTER SET OCTETS AS
    DECLARE schema_bytes VARCHAR(252) CHARACTER SET OCTETS;
  BEGIN
    schema_bytes = COALESCE(CAST(schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '');
    RETURN _OCTETS '' || OCTET_LENGTH(schema_bytes) || _OCTETS ':' || schema_bytes ||
           CAST(name AS VARCHAR(252) CHARACTER SET OCTETS);
  END

  DECLARE FUNCTION entry_schema (entry VARCHAR(1500) CHARACTER SET OCTETS)
    RETURNS VARCHAR(63) CHARACTER SET UTF8 AS
  BEGIN
    RETURN NULLIF(CAST(SUBSTRING(entry FROM POSITION(_OCTETS ':' IN entry) + 1
                                 FOR CAST(LEFT(entry, POSITION(_OCTETS ':' IN entry) - 1) AS INTEGER))
                       AS VARCHAR(252) CHARACTER SET UTF8), _UTF8 '');
  END

  DECLARE FUNCTION entry_name (entry VARCHAR(1500) CHARACTER SET OCTETS)
    RETURNS VARCHAR(63) CHARACTER SET UTF8 AS
  BEGIN
    RETURN CAST(SUBSTRING(entry FROM POSITION(_OCTETS ':' IN entry) + 1 +
                                     CAST(LEFT(entry, POSITION(_OCTETS ':' IN entry) - 1) AS INTEGER))
                AS VARCHAR(252) CHARACTER SET UTF8);
  END

  -- The keys a list holds, each followed by a zero byte, in the list's
  -- order.  The list is read in pieces, so that a long one costs no more
  -- per key than a short one.
  DECLARE PROCEDURE keys_of (list BLOB SUB_TYPE BINARY)
    RETURNS (object_key VARCHAR(1500) CHARACTER SET OCTETS) AS
    DECLARE PIECE_BYTES INTEGER = 30000;
    DECLARE list_bytes INTEGER;
    DECLARE read_bytes INTEGER = 0;
    DECLARE piece VARCHAR(32765) CHARACTER SET OCTETS = '';
    DECLARE key_start INTEGER = 1;
    DECLARE key_end INTEGER;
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
        object_key = SUBSTRING(piece FROM key_start FOR key_end - key_start);
        key_start = key_end + 1;
        IF (object_key <> '') THEN
          SUSPEND;
      END
    END
  END

  -- What depends on the objects a list of the walk holds: routines,
  -- triggers, views, computed columns and indexes that call them, read
  -- through the catalogue's indexes.  A dependency record names a table's
  -- column, a package's routine (with the package beside it) or the object
  -- itself; a computed column's expression is a domain of its own, and the
  -- column is reached through it.  Where the catalogue holds schemas (an
  -- object's key then has one), each record names both ends' schemas: the
  -- same queries read them through EXECUTE STATEMENT, as an engine without
  -- schemas has no such columns, and take each name in bytes (a text
  -- parameter passes through the connection's character set).
  DECLARE PROCEDURE dependents (list BLOB SUB_TYPE BINARY)
    RETURNS (object_type SMALLINT, schema VARCHAR(63) CHARACTER SET UTF8, name VARCHAR(63) CHARACTER SET UTF8,
             field VARCHAR(63) CHARACTER SET UTF8) AS
    DECLARE PIECE_BYTES INTEGER = 30000;
    DECLARE list_bytes INTEGER;
    DECLARE read_bytes INTEGER = 0;
    DECLARE piece VARCHAR(32765) CHARACTER SET OCTETS = '';
    DECLARE key_start INTEGER = 1;
    DECLARE key_end INTEGER;
    DECLARE entry VARCHAR(1500) CHARACTER SET OCTETS;
    DECLARE colon INTEGER;
    DECLARE name_bytes INTEGER;
    DECLARE o_type SMALLINT;
    DECLARE o_schema VARCHAR(63) CHARACTER SET UTF8;
    DECLARE o_name VARCHAR(63) CHARACTER SET UTF8;
    DECLARE o_field VARCHAR(63) CHARACTER SET UTF8;
    DECLARE routine_name VARCHAR(63) CHARACTER SET UTF8;
    DECLARE routine_type SMALLINT;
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
        CONTINUE;
      END
      entry = SUBSTRING(piece FROM key_start FOR key_end - key_start);
      key_start = key_end + 1;
      IF (entry = '') THEN
        CONTINUE;
      -- The object's number goes before its key.
      entry = SUBSTRING(entry FROM POSITION(_OCTETS ':' IN entry) + 1);
      colon = POSITION(_OCTETS ':' IN entry);
      o_type = CAST(LEFT(entry, colon - 1) AS SMALLINT);
      entry = SUBSTRING(entry FROM colon + 1);
      colon = POSITION(_OCTETS ':' IN entry);
      name_bytes = CAST(LEFT(entry, colon - 1) AS INTEGER);
      o_schema = NULLIF(CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(252) CHARACTER SET UTF8), _UTF8 '');
      entry = SUBSTRING(entry FROM colon + 1 + name_bytes);
      colon = POSITION(_OCTETS ':' IN entry);
      name_bytes = CAST(LEFT(entry, colon - 1) AS INTEGER);
      o_name = CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(252) CHARACTER SET UTF8);
      o_field = NULLIF(CAST(SUBSTRING(entry FROM colon + 1 + name_bytes) AS VARCHAR(252) CHARACTER SET UTF8), _UTF8 '');
      schema = NULL;
      field = NULL;
      -- Each kind of object has a query of its own, so that each is
      -- looked up through an index of the catalogue.
      IF (o_schema IS NULL) THEN
        FOR SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME)
              FROM RDB$DEPENDENCIES d
              WHERE d.RDB$DEPENDED_ON_NAME = :o_name
                AND ((:o_type = 0 AND d.RDB$DEPENDED_ON_TYPE IN (0, 1) AND
                      (:o_field IS NULL OR d.RDB$FIELD_NAME = :o_field))
                  OR (:o_type = 18 AND d.RDB$DEPENDED_ON_TYPE IN (18, 19))
                  OR (:o_type NOT IN (0, 18) AND d.RDB$DEPENDED_ON_TYPE = :o_type))
              INTO object_type, name DO
          SUSPEND;
      ELSE
        FOR EXECUTE STATEMENT (
          'SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_SCHEMA_NAME), ' ||
          'TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME) ' ||
          'FROM (SELECT CAST(CAST(:o_schema AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
          'CAST(CAST(:o_name AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n, ' ||
          'CAST(CAST(:o_field AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) f, ' ||
          'CAST(:o_type AS SMALLINT) t FROM RDB$DATABASE) k ' ||
          'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_SCHEMA_NAME = k.s AND d.RDB$DEPENDED_ON_NAME = k.n ' ||
          'WHERE ((k.t = 0 AND d.RDB$DEPENDED_ON_TYPE IN (0, 1) AND (k.f IS NULL OR d.RDB$FIELD_NAME = k.f)) ' ||
          'OR (k.t = 18 AND d.RDB$DEPENDED_ON_TYPE IN (18, 19)) ' ||
          'OR (k.t NOT IN (0, 18) AND d.RDB$DEPENDED_ON_TYPE = k.t))')
          (o_schema := CAST(o_schema AS VARCHAR(252) CHARACTER SET OCTETS),
           o_name := CAST(o_name AS VARCHAR(252) CHARACTER SET OCTETS),
           o_field := CAST(o_field AS VARCHAR(252) CHARACTER SET OCTETS), o_type := o_type)
          INTO object_type, schema, name DO
          SUSPEND;
      -- A package's routines, each looked up by its name (a join would
      -- read every dependency record).
      IF (o_type = 18 AND o_schema IS NULL) THEN
        FOR SELECT TRIM(TRAILING FROM RDB$FUNCTION_NAME), 15 FROM RDB$FUNCTIONS WHERE RDB$PACKAGE_NAME = :o_name
            UNION ALL
            SELECT TRIM(TRAILING FROM RDB$PROCEDURE_NAME), 5 FROM RDB$PROCEDURES WHERE RDB$PACKAGE_NAME = :o_name
            INTO routine_name, routine_type DO
          FOR SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME)
                FROM RDB$DEPENDENCIES d
                WHERE d.RDB$DEPENDED_ON_NAME = :routine_name AND d.RDB$DEPENDED_ON_TYPE = :routine_type
                  AND d.RDB$PACKAGE_NAME = :o_name
                INTO object_type, name DO
            SUSPEND;
      ELSE IF (o_type = 18) THEN
        FOR EXECUTE STATEMENT (
          'SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_SCHEMA_NAME), ' ||
          'TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME) ' ||
          'FROM (SELECT CAST(CAST(:o_schema AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
          'CAST(CAST(:o_name AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
          'FROM RDB$DATABASE) k ' ||
          'JOIN RDB$FUNCTIONS r ON r.RDB$SCHEMA_NAME = k.s AND r.RDB$PACKAGE_NAME = k.n ' ||
          'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_SCHEMA_NAME = r.RDB$SCHEMA_NAME ' ||
          'AND d.RDB$DEPENDED_ON_NAME = r.RDB$FUNCTION_NAME ' ||
          'AND d.RDB$PACKAGE_NAME = r.RDB$PACKAGE_NAME AND d.RDB$DEPENDED_ON_TYPE = 15 ' ||
          'UNION ALL ' ||
          'SELECT d.RDB$DEPENDENT_TYPE, TRIM(TRAILING FROM d.RDB$DEPENDENT_SCHEMA_NAME), ' ||
          'TRIM(TRAILING FROM d.RDB$DEPENDENT_NAME) ' ||
          'FROM (SELECT CAST(CAST(:o_schema AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
          'CAST(CAST(:o_name AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
          'FROM RDB$DATABASE) k ' ||
          'JOIN RDB$PROCEDURES r ON r.RDB$SCHEMA_NAME = k.s AND r.RDB$PACKAGE_NAME = k.n ' ||
          'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDED_ON_SCHEMA_NAME = r.RDB$SCHEMA_NAME ' ||
          'AND d.RDB$DEPENDED_ON_NAME = r.RDB$PROCEDURE_NAME ' ||
          'AND d.RDB$PACKAGE_NAME = r.RDB$PACKAGE_NAME AND d.RDB$DEPENDED_ON_TYPE = 5')
          (o_schema := CAST(o_schema AS VARCHAR(252) CHARACTER SET OCTETS),
           o_name := CAST(o_name AS VARCHAR(252) CHARACTER SET OCTETS))
          INTO object_type, schema, name DO
          SUSPEND;
      IF (o_type = 3 AND o_schema IS NULL) THEN
        FOR SELECT 0, TRIM(TRAILING FROM f.RDB$RELATION_NAME), TRIM(TRAILING FROM f.RDB$FIELD_NAME)
              FROM RDB$RELATION_FIELDS f
              WHERE f.RDB$FIELD_SOURCE = :o_name
              INTO object_type, name, field DO
          SUSPEND;
      ELSE IF (o_type = 3) THEN
        FOR EXECUTE STATEMENT (
          'SELECT 0, TRIM(TRAILING FROM f.RDB$SCHEMA_NAME), TRIM(TRAILING FROM f.RDB$RELATION_NAME), ' ||
          'TRIM(TRAILING FROM f.RDB$FIELD_NAME) ' ||
          'FROM (SELECT CAST(CAST(:o_schema AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
          'CAST(CAST(:o_name AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
          'FROM RDB$DATABASE) k ' ||
          'JOIN RDB$RELATION_FIELDS f ON f.RDB$FIELD_SOURCE_SCHEMA_NAME = k.s AND f.RDB$FIELD_SOURCE = k.n')
          (o_schema := CAST(o_schema AS VARCHAR(252) CHARACTER SET OCTETS),
           o_name := CAST(o_name AS VARCHAR(252) CHARACTER SET OCTETS))
          INTO object_type, schema, name, field DO
          SUSPEND;
    END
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

  -- The indexes outside the system's, each with its table, whether it is
  -- inactive and whether it has an expression: all of them, or where
  -- relation is given those of the tables whose names start with it (so
  -- that the catalogue's index on them is used; the caller keeps its own).
  -- With their schemas where the catalogue holds them (read through
  -- EXECUTE STATEMENT, given the names in bytes), with NULL for it where
  -- it does not.
  DECLARE PROCEDURE indices (has_schemas BOOLEAN, relation_schema VARCHAR(63) CHARACTER SET UTF8,
                             relation VARCHAR(63) CHARACTER SET UTF8)
    RETURNS (idx_schema VARCHAR(63) CHARACTER SET UTF8, idx_name VARCHAR(63) CHARACTER SET UTF8,
             idx_relation VARCHAR(63) CHARACTER SET UTF8, idx_inactive SMALLINT, idx_computed BOOLEAN) AS
  BEGIN
    IF (NOT has_schemas) THEN
      FOR SELECT NULL, TRIM(TRAILING FROM i.RDB$INDEX_NAME), TRIM(TRAILING FROM i.RDB$RELATION_NAME),
                 COALESCE(i.RDB$INDEX_INACTIVE, 0), i.RDB$EXPRESSION_BLR IS NOT NULL
            FROM RDB$INDICES i
            WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND i.RDB$RELATION_NAME STARTING WITH COALESCE(:relation, _UTF8 '')
            ORDER BY i.RDB$INDEX_NAME
            INTO idx_schema, idx_name, idx_relation, idx_inactive, idx_computed DO
        SUSPEND;
    ELSE
      FOR EXECUTE STATEMENT (
        'SELECT TRIM(TRAILING FROM i.RDB$SCHEMA_NAME), TRIM(TRAILING FROM i.RDB$INDEX_NAME), ' ||
        'TRIM(TRAILING FROM i.RDB$RELATION_NAME), COALESCE(i.RDB$INDEX_INACTIVE, 0), i.RDB$EXPRESSION_BLR IS NOT NULL ' ||
        'FROM (SELECT CAST(CAST(:s AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
        'CAST(CAST(:r AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) r ' ||
        'FROM RDB$DATABASE) k ' ||
        'JOIN RDB$INDICES i ON i.RDB$SCHEMA_NAME STARTING WITH k.s AND i.RDB$RELATION_NAME STARTING WITH k.r ' ||
        'WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 ' ||
        'ORDER BY i.RDB$SCHEMA_NAME, i.RDB$INDEX_NAME')
        (s := CAST(COALESCE(relation_schema, _UTF8 '') AS VARCHAR(252) CHARACTER SET OCTETS),
         r := CAST(COALESCE(relation, _UTF8 '') AS VARCHAR(252) CHARACTER SET OCTETS))
        INTO idx_schema, idx_name, idx_relation, idx_inactive, idx_computed DO
        SUSPEND;
  END

  -- An index of the database's own: its table (NULL for none, or the
  -- system's), whether it is inactive, its expression as the database
  -- holds its text, and its first column; read the same two ways.
  DECLARE PROCEDURE index_of (idx_schema VARCHAR(63) CHARACTER SET UTF8, idx_name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS (idx_relation VARCHAR(63) CHARACTER SET UTF8, idx_inactive SMALLINT,
             idx_expression BLOB SUB_TYPE TEXT CHARACTER SET UTF8, idx_field VARCHAR(63) CHARACTER SET UTF8) AS
  BEGIN
    IF (idx_schema IS NULL) THEN
      SELECT TRIM(TRAILING FROM i.RDB$RELATION_NAME), COALESCE(i.RDB$INDEX_INACTIVE, 0),
             CAST(i.RDB$EXPRESSION_SOURCE AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8),
             (SELECT TRIM(TRAILING FROM s.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS s
               WHERE s.RDB$INDEX_NAME = i.RDB$INDEX_NAME AND s.RDB$FIELD_POSITION = 0)
        FROM RDB$INDICES i WHERE i.RDB$INDEX_NAME = :idx_name AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0
        INTO idx_relation, idx_inactive, idx_expression, idx_field;
    ELSE
      EXECUTE STATEMENT (
        'SELECT TRIM(TRAILING FROM i.RDB$RELATION_NAME), COALESCE(i.RDB$INDEX_INACTIVE, 0), ' ||
        'CAST(i.RDB$EXPRESSION_SOURCE AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8), ' ||
        '(SELECT TRIM(TRAILING FROM s.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS s ' ||
        'WHERE s.RDB$SCHEMA_NAME = i.RDB$SCHEMA_NAME AND s.RDB$INDEX_NAME = i.RDB$INDEX_NAME ' ||
        'AND s.RDB$FIELD_POSITION = 0) ' ||
        'FROM (SELECT CAST(CAST(:s AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
        'CAST(CAST(:n AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
        'FROM RDB$DATABASE) k ' ||
        'JOIN RDB$INDICES i ON i.RDB$SCHEMA_NAME = k.s AND i.RDB$INDEX_NAME = k.n ' ||
        'WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0')
        (s := CAST(idx_schema AS VARCHAR(252) CHARACTER SET OCTETS),
         n := CAST(idx_name AS VARCHAR(252) CHARACTER SET OCTETS))
        INTO idx_relation, idx_inactive, idx_expression, idx_field;
  END

  -- The legacy functions outside packages that an index's expression or
  -- condition calls itself, with their modules.
  DECLARE PROCEDURE legacy_calls (idx_schema VARCHAR(63) CHARACTER SET UTF8, idx_name VARCHAR(63) CHARACTER SET UTF8)
    RETURNS (fn_schema VARCHAR(63) CHARACTER SET UTF8, fn_name VARCHAR(63) CHARACTER SET UTF8,
             fn_module VARCHAR(255) CHARACTER SET UTF8) AS
  BEGIN
    IF (idx_schema IS NULL) THEN
      FOR SELECT NULL, TRIM(TRAILING FROM f.RDB$FUNCTION_NAME), TRIM(f.RDB$MODULE_NAME)
            FROM RDB$DEPENDENCIES d
            JOIN RDB$FUNCTIONS f ON f.RDB$FUNCTION_NAME = d.RDB$DEPENDED_ON_NAME AND f.RDB$PACKAGE_NAME IS NULL
            WHERE d.RDB$DEPENDENT_NAME = :idx_name AND d.RDB$DEPENDENT_TYPE IN (6, 37)
              AND d.RDB$DEPENDED_ON_TYPE = 15 AND f.RDB$LEGACY_FLAG = 1
            INTO fn_schema, fn_name, fn_module DO
        SUSPEND;
    ELSE
      FOR EXECUTE STATEMENT (
        'SELECT TRIM(TRAILING FROM f.RDB$SCHEMA_NAME), TRIM(TRAILING FROM f.RDB$FUNCTION_NAME), TRIM(f.RDB$MODULE_NAME) ' ||
        'FROM (SELECT CAST(CAST(:s AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
        'CAST(CAST(:n AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
        'FROM RDB$DATABASE) k ' ||
        'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDENT_SCHEMA_NAME = k.s AND d.RDB$DEPENDENT_NAME = k.n ' ||
        'JOIN RDB$FUNCTIONS f ON f.RDB$SCHEMA_NAME = d.RDB$DEPENDED_ON_SCHEMA_NAME ' ||
        'AND f.RDB$FUNCTION_NAME = d.RDB$DEPENDED_ON_NAME AND f.RDB$PACKAGE_NAME IS NULL ' ||
        'WHERE d.RDB$DEPENDENT_TYPE IN (6, 37) AND d.RDB$DEPENDED_ON_TYPE = 15 AND f.RDB$LEGACY_FLAG = 1')
        (s := CAST(idx_schema AS VARCHAR(252) CHARACTER SET OCTETS),
         n := CAST(idx_name AS VARCHAR(252) CHARACTER SET OCTETS))
        INTO fn_schema, fn_name, fn_module DO
        SUSPEND;
  END

  -- Whether a list of entries, each between zero bytes, holds one.
  DECLARE FUNCTION listed (list BLOB SUB_TYPE BINARY, entry VARCHAR(1040) CHARACTER SET OCTETS)
    RETURNS BOOLEAN AS
  BEGIN
    RETURN POSITION(x'00' || entry || x'00' IN list) > 0;
  END

  -- A text with the blanks, tabs and line ends at its start taken away.
  DECLARE FUNCTION unindented (text BLOB SUB_TYPE TEXT CHARACTER SET UTF8)
    RETURNS BLOB SUB_TYPE TEXT CHARACTER SET UTF8 AS
    DECLARE first_byte INTEGER = 1;
  BEGIN
    WHILE (first_byte <= OCTET_LENGTH(text) AND
           SUBSTRING(text FROM first_byte FOR 1) IN (_UTF8 ' ', ASCII_CHAR(9), ASCII_CHAR(10), ASCII_CHAR(13))) DO
      first_byte = first_byte + 1;
    RETURN SUBSTRING(text FROM first_byte);
  END

  -- An expression as DDL compiled it, for a statement of the connection
  -- at hand: DDL gives a CAST to CHAR or VARCHAR without a CHARACTER SET
  -- the database's default one, a query the connection's one, and the
  -- engine uses an index only for an expression whose every CAST has the
  -- same type.  So each such CAST is given the character set here, and
  -- the rest is kept byte for byte: strings, quoted names and comments
  -- are passed over whole.
  DECLARE FUNCTION spelled (text BLOB SUB_TYPE TEXT CHARACTER SET UTF8, charset VARCHAR(63) CHARACTER SET UTF8)
    RETURNS BLOB SUB_TYPE TEXT CHARACTER SET UTF8 AS
    DECLARE VARCHAR_BYTES INTEGER = 32765;
    DECLARE source VARCHAR(32765) CHARACTER SET OCTETS;
    DECLARE result VARCHAR(32765) CHARACTER SET OCTETS = '';
    DECLARE source_bytes INTEGER;
    DECLARE pos INTEGER = 1;
    DECLARE token_end INTEGER;
    DECLARE c CHAR(1) CHARACTER SET OCTETS;
    DECLARE word VARCHAR(32765) CHARACTER SET OCTETS;
    DECLARE upper_word VARCHAR(100) CHARACTER SET ASCII;
    DECLARE last_word VARCHAR(100) CHARACTER SET ASCII = '';
    DECLARE letter BOOLEAN;
    DECLARE in_type BOOLEAN = FALSE;
  BEGIN
    IF (OCTET_LENGTH(text) > VARCHAR_BYTES) THEN
      RETURN text;
    source = CAST(text AS VARCHAR(32765) CHARACTER SET OCTETS);
    source_bytes = OCTET_LENGTH(source);
    WHILE (pos <= source_bytes) DO
    BEGIN
      c = SUBSTRING(source FROM pos FOR 1);
      token_end = pos;
      letter = c BETWEEN _OCTETS 'A' AND _OCTETS 'Z' OR c BETWEEN _OCTETS 'a' AND _OCTETS 'z' OR c = _OCTETS '_';
      IF (c IN (_OCTETS '''', _OCTETS '"')) THEN
      BEGIN
        token_end = POSITION(c, source, pos + 1);
        IF (token_end = 0) THEN
          token_end = source_bytes;
      END
      ELSE IF (c = _OCTETS '-' AND SUBSTRING(source FROM pos FOR 2) = _OCTETS '--') THEN
      BEGIN
        token_end = POSITION(ASCII_CHAR(10), source, pos);
        IF (token_end = 0) THEN
          token_end = source_bytes;
      END
      ELSE IF (c = _OCTETS '/' AND SUBSTRING(source FROM pos FOR 2) = _OCTETS '/*') THEN
      BEGIN
        token_end = POSITION(_OCTETS '*/', source, pos + 2);
        token_end = IIF(token_end = 0, source_bytes, token_end + 1);
      END
      ELSE IF (letter) THEN
      BEGIN
        WHILE (token_end < source_bytes AND
               (SUBSTRING(source FROM token_end + 1 FOR 1) BETWEEN _OCTETS 'A' AND _OCTETS 'Z' OR
                SUBSTRING(source FROM token_end + 1 FOR 1) BETWEEN _OCTETS 'a' AND _OCTETS 'z' OR
                SUBSTRING(source FROM token_end + 1 FOR 1) BETWEEN _OCTETS '0' AND _OCTETS '9' OR
                SUBSTRING(source FROM token_end + 1 FOR 1) IN (_OCTETS '_', _OCTETS '$'))) DO
          token_end = token_end + 1;
      END
      ELSE IF (c = _OCTETS '(' AND in_type) THEN
      BEGIN
        -- The length of the type.
        token_end = POSITION(_OCTETS ')', source, pos);
        IF (token_end = 0) THEN
          token_end = source_bytes;
      END
      word = SUBSTRING(source FROM pos FOR token_end - pos + 1);
      upper_word = IIF(letter, UPPER(CAST(LEFT(word, 100) AS VARCHAR(100) CHARACTER SET ASCII)), '');
      IF (in_type AND c NOT IN (_OCTETS ' ', ASCII_CHAR(9), ASCII_CHAR(10), ASCII_CHAR(13), _OCTETS '(') AND
          NOT (upper_word = 'VARYING' AND last_word <> 'VARYING')) THEN
      BEGIN
        -- The type ends here: a CHARACTER SET of its own is kept.
        in_type = FALSE;
        IF (upper_word NOT IN ('CHARACTER', 'CHARSET')) THEN
          result = result || _OCTETS ' CHARACTER SET ' || CAST(charset AS VARCHAR(252) CHARACTER SET OCTETS);
        IF (upper_word NOT IN ('CHARACTER', 'CHARSET') AND letter) THEN
          result = result || _OCTETS ' ';
      END
      ELSE IF (upper_word IN ('VARCHAR', 'CHAR', 'CHARACTER') AND last_word = 'AS') THEN
        in_type = TRUE;
      IF (letter) THEN
        last_word = upper_word;
      ELSE IF (c NOT IN (_OCTETS ' ', ASCII_CHAR(9), ASCII_CHAR(10), ASCII_CHAR(13))) THEN
        last_word = '';
      IF (OCTET_LENGTH(result) + OCTET_LENGTH(word) + 300 > VARCHAR_BYTES) THEN
        RETURN text;
      result = result || word;
      pos = token_end + 1;
    END
    IF (in_type) THEN
      result = result || _OCTETS ' CHARACTER SET ' || CAST(charset AS VARCHAR(252) CHARACTER SET OCTETS);
    RETURN CAST(result AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8);
  END

  -- A name as this connection can show it: itself, or where its character
  -- set cannot carry one of its characters, its UTF8 bytes in hex, so that
  -- a report row never fails on its way to the connection.
  DECLARE FUNCTION shown (name VARCHAR(260) CHARACTER SET UTF8, charset VARCHAR(63) CHARACTER SET UTF8)
    RETURNS VARCHAR(2100) CHARACTER SET UTF8 AS
    DECLARE bytes VARCHAR(1040) CHARACTER SET OCTETS;
    DECLARE digits VARCHAR(2080) = '';
    DECLARE byte_value SMALLINT;
    DECLARE i SMALLINT = 1;
    DECLARE fits SMALLINT;
  BEGIN
    IF (charset IN ('UTF8', 'UNICODE_FSS', 'NONE')) THEN
      RETURN name;
    BEGIN
      EXECUTE STATEMENT ('SELECT 1 FROM RDB$DATABASE WHERE CAST(CAST(? AS VARCHAR(260) CHARACTER SET UTF8) ' ||
                         'AS VARCHAR(260) CHARACTER SET ' || charset || ') IS NOT NULL') (name)
        INTO fits;
      RETURN name;
      WHEN ANY DO
        fits = 0;
    END
    bytes = CAST(name AS VARCHAR(1040) CHARACTER SET OCTETS);
    WHILE (i <= OCTET_LENGTH(bytes)) DO
    BEGIN
      byte_value = ASCII_VAL(SUBSTRING(bytes FROM i FOR 1));
      digits = digits || SUBSTRING('0123456789ABCDEF' FROM byte_value / 16 + 1 FOR 1) ||
               SUBSTRING('0123456789ABCDEF' FROM MOD(byte_value, 16) + 1 FOR 1);
      i = i + 1;
    END
    RETURN _UTF8 'the name whose UTF8 bytes are ' || digits;
  END

  -- The first external function (legacy or UDR) that a statement on a
  -- table compiles and that this server cannot load (legacy functions
  -- off, or its module missing), with the error its call gives and the
  -- PSQL routine through which the table's indexes reach it (NULL when
  -- they call it directly; a package's routine is named by its package):
  -- found by preparing a statement on RDB$DATABASE that calls it; NULL
  -- when each loads.  Planning a statement on a table compiles every
  -- expression of its active indexes and its computed columns, and with
  -- them the PSQL routines they call, and the statements of those on the
  -- tables and views they read, and so on: the external functions at the
  -- ends of that walk are the ones probed.  When one expression fails to
  -- compile, Firebird 3.0 (and 4.0 before 4.0.6) leaves the index root
  -- page of the table being planned latched: the attachment then waits on
  -- itself at its end, where the last one releases the page cache, and so
  -- does anything that writes that page (an insert into such a table
  -- leaves it latched on 5.0 too).  A table for which this names a
  -- function is never read, and nothing here plans a statement on a
  -- table.  Names are quoted here as quoted() quotes them: a sub-routine
  -- of 3.0 calls no other.
  DECLARE PROCEDURE unloadable (relation_schema VARCHAR(63) CHARACTER SET UTF8, relation VARCHAR(63) CHARACTER SET UTF8,
                                dialect SMALLINT)
    RETURNS (fn_name VARCHAR(260) CHARACTER SET UTF8, fn_module VARCHAR(255) CHARACTER SET UTF8,
             failure VARCHAR(100) CHARACTER SET UTF8, routine VARCHAR(260) CHARACTER SET UTF8) AS
    DECLARE fn_package VARCHAR(63) CHARACTER SET UTF8;
    DECLARE fn_call VARCHAR(1000) CHARACTER SET UTF8;
    DECLARE arg_count SMALLINT;
    DECLARE return_argument SMALLINT;
    DECLARE external_fn BOOLEAN;
    -- What an object calls or reads, with, for an external function, its
    -- module, its RETURNS PARAMETER (0 for none) and how many arguments it
    -- takes: one statement, with the schemas' columns where the catalogue
    -- holds them, each name given in bytes.  RDB$DEPENDENT_TYPE 6: an
    -- expression index, 37: an index's condition, 3: a computed column (by
    -- its domain), 1: a view; 5, 15 and 19: a procedure, a function, a
    -- package's body.
    DECLARE calls_select VARCHAR(2000);
    DECLARE calls_function VARCHAR(1000);
    DECLARE calls_text VARCHAR(8000);
    -- The objects still to follow, each as its kind (0: a table or view,
    -- 5: a procedure, 15: a function, 19: a package's body), its schema's
    -- length in bytes, ':', its schema (none before 6.0), its name's length
    -- and ':', its name, the length and ':' of the routine it was reached
    -- through (empty for the table's own), that routine as a report names
    -- it, and a zero byte; and every key queued so far, between zero bytes.
    DECLARE todo BLOB SUB_TYPE BINARY;
    DECLARE seen BLOB SUB_TYPE BINARY;
    DECLARE entry VARCHAR(2000) CHARACTER SET OCTETS;
    DECLARE item_key VARCHAR(1000) CHARACTER SET OCTETS;
    DECLARE colon INTEGER;
    DECLARE name_bytes INTEGER;
    DECLARE item_type SMALLINT;
    DECLARE item_schema VARCHAR(63) CHARACTER SET UTF8;
    DECLARE item_name VARCHAR(63) CHARACTER SET UTF8;
    DECLARE item_via VARCHAR(260) CHARACTER SET UTF8;
    DECLARE dep_type SMALLINT;
    DECLARE dep_schema VARCHAR(63) CHARACTER SET UTF8;
    DECLARE dep_name VARCHAR(63) CHARACTER SET UTF8;
    DECLARE dep_package VARCHAR(63) CHARACTER SET UTF8;
    DECLARE next_type SMALLINT;
    DECLARE next_name VARCHAR(130) CHARACTER SET UTF8;
    DECLARE next_via VARCHAR(260) CHARACTER SET UTF8;
  BEGIN
    -- Each kind of object is looked up by its name, through the
    -- catalogue's indexes, never by reading every dependency: a table's
    -- active indexes and computed columns, and a view or routine itself.
    calls_select =
      'SELECT d.RDB$DEPENDED_ON_TYPE, ' ||
      IIF(relation_schema IS NULL, 'NULL', 'TRIM(TRAILING FROM d.RDB$DEPENDED_ON_SCHEMA_NAME)') || ', ' ||
      'TRIM(TRAILING FROM d.RDB$DEPENDED_ON_NAME), TRIM(TRAILING FROM d.RDB$PACKAGE_NAME), ' ||
      'f.RDB$FUNCTION_NAME IS NOT NULL AND f.RDB$FUNCTION_BLR IS NULL, TRIM(f.RDB$MODULE_NAME), ' ||
      'COALESCE(f.RDB$RETURN_ARGUMENT, 0), ' ||
      '(SELECT COUNT(*) FROM RDB$FUNCTION_ARGUMENTS a WHERE a.RDB$FUNCTION_NAME = f.RDB$FUNCTION_NAME ' ||
      'AND a.RDB$PACKAGE_NAME IS NOT DISTINCT FROM f.RDB$PACKAGE_NAME AND a.RDB$ARGUMENT_POSITION > 0' ||
      IIF(relation_schema IS NULL, '', ' AND a.RDB$SCHEMA_NAME = f.RDB$SCHEMA_NAME') || ') ' ||
      'FROM (SELECT CAST(? AS SMALLINT) t, ' ||
      'CAST(CAST(? AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) s, ' ||
      'CAST(CAST(? AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) n ' ||
      'FROM RDB$DATABASE) k ';
    calls_function =
      'LEFT JOIN RDB$FUNCTIONS f ON d.RDB$DEPENDED_ON_TYPE = 15 AND f.RDB$FUNCTION_NAME = d.RDB$DEPENDED_ON_NAME ' ||
      'AND f.RDB$PACKAGE_NAME IS NOT DISTINCT FROM d.RDB$PACKAGE_NAME' ||
      IIF(relation_schema IS NULL, '', ' AND f.RDB$SCHEMA_NAME = d.RDB$DEPENDED_ON_SCHEMA_NAME') ||
      ' WHERE d.RDB$DEPENDED_ON_TYPE IN (0, 1, 5, 15, 18, 19)';
    calls_text =
      calls_select ||
      'JOIN RDB$INDICES i ON k.t = 0 AND i.RDB$RELATION_NAME = k.n' ||
      IIF(relation_schema IS NULL, '', ' AND i.RDB$SCHEMA_NAME = k.s') ||
      ' AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0 ' ||
      'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDENT_NAME = i.RDB$INDEX_NAME AND d.RDB$DEPENDENT_TYPE IN (6, 37)' ||
      IIF(relation_schema IS NULL, '', ' AND d.RDB$DEPENDENT_SCHEMA_NAME = i.RDB$SCHEMA_NAME') || ' ' ||
      calls_function || ' UNION ALL ' ||
      calls_select ||
      'JOIN RDB$RELATION_FIELDS r ON k.t = 0 AND r.RDB$RELATION_NAME = k.n' ||
      IIF(relation_schema IS NULL, '', ' AND r.RDB$SCHEMA_NAME = k.s') || ' ' ||
      -- A computed column's domain is matched by STARTING WITH: both names
      -- are CHAR of one width, so it is equality, read through the
      -- catalogue's index all the same, but no key a hash join takes, which
      -- 5.0 picks from some 30,000 objects on and which reads every
      -- dependency record for each table.
      'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDENT_NAME STARTING WITH r.RDB$FIELD_SOURCE AND d.RDB$DEPENDENT_TYPE = 3' ||
      IIF(relation_schema IS NULL, '', ' AND d.RDB$DEPENDENT_SCHEMA_NAME = r.RDB$FIELD_SOURCE_SCHEMA_NAME') || ' ' ||
      calls_function || ' UNION ALL ' ||
      calls_select ||
      'JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDENT_NAME = k.n AND d.RDB$DEPENDENT_TYPE = IIF(k.t = 0, 1, k.t)' ||
      IIF(relation_schema IS NULL, '', ' AND d.RDB$DEPENDENT_SCHEMA_NAME = k.s') || ' ' ||
      calls_function;
    item_key = _OCTETS '0:' || OCTET_LENGTH(COALESCE(CAST(relation_schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '')) ||
               _OCTETS ':' || COALESCE(CAST(relation_schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '') ||
               OCTET_LENGTH(CAST(relation AS VARCHAR(252) CHARACTER SET OCTETS)) || _OCTETS ':' ||
               CAST(relation AS VARCHAR(252) CHARACTER SET OCTETS);
    todo = item_key || _OCTETS '0:' || x'00';
    seen = x'00' || item_key || x'00';
    WHILE (OCTET_LENGTH(todo) > 0) DO
    BEGIN
      entry = SUBSTRING(todo FROM 1 FOR POSITION(x'00' IN todo) - 1);
      todo = SUBSTRING(todo FROM OCTET_LENGTH(entry) + 2);
      colon = POSITION(_OCTETS ':' IN entry);
      item_type = CAST(LEFT(entry, colon - 1) AS SMALLINT);
      entry = SUBSTRING(entry FROM colon + 1);
      colon = POSITION(_OCTETS ':' IN entry);
      name_bytes = CAST(LEFT(entry, colon - 1) AS INTEGER);
      item_schema = NULLIF(CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(252) CHARACTER SET UTF8), _UTF8 '');
      entry = SUBSTRING(entry FROM colon + 1 + name_bytes);
      colon = POSITION(_OCTETS ':' IN entry);
      name_bytes = CAST(LEFT(entry, colon - 1) AS INTEGER);
      item_name = CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(252) CHARACTER SET UTF8);
      entry = SUBSTRING(entry FROM colon + 1 + name_bytes);
      colon = POSITION(_OCTETS ':' IN entry);
      name_bytes = CAST(LEFT(entry, colon - 1) AS INTEGER);
      item_via = NULLIF(CAST(SUBSTRING(entry FROM colon + 1 FOR name_bytes) AS VARCHAR(1040) CHARACTER SET UTF8), _UTF8 '');
      FOR EXECUTE STATEMENT (calls_text)
            (item_type, CAST(item_schema AS VARCHAR(252) CHARACTER SET OCTETS),
             CAST(item_name AS VARCHAR(252) CHARACTER SET OCTETS),
             item_type, CAST(item_schema AS VARCHAR(252) CHARACTER SET OCTETS),
             CAST(item_name AS VARCHAR(252) CHARACTER SET OCTETS),
             item_type, CAST(item_schema AS VARCHAR(252) CHARACTER SET OCTETS),
             CAST(item_name AS VARCHAR(252) CHARACTER SET OCTETS))
            INTO dep_type, dep_schema, dep_name, dep_package, external_fn, fn_module, return_argument, arg_count DO
      BEGIN
        -- A routine as the report names it: with its schema where it has one.
        next_via = COALESCE(item_via, IIF(item_type = 0, NULL, IIF(item_schema IS NULL, item_name,
                   _UTF8 '"' || REPLACE(item_schema, _UTF8 '"', _UTF8 '""') || _UTF8 '"."' ||
                   REPLACE(item_name, _UTF8 '"', _UTF8 '""') || _UTF8 '"')));
        IF (external_fn) THEN
        BEGIN
          fn_name = dep_name;
          fn_package = dep_package;
          next_type = -15;
          next_name = COALESCE(fn_package || _UTF8 '.', _UTF8 '') || fn_name;
        END
        ELSE IF (dep_package IS NOT NULL OR dep_type IN (18, 19)) THEN
        BEGIN
          -- A package's routines are followed through its body whole.
          next_type = 19;
          next_name = COALESCE(dep_package, dep_name);
        END
        ELSE
        BEGIN
          next_type = IIF(dep_type IN (0, 1), 0, dep_type);
          next_name = dep_name;
        END
        item_key = _OCTETS '' || next_type || _OCTETS ':' ||
                   OCTET_LENGTH(COALESCE(CAST(dep_schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '')) ||
                   _OCTETS ':' || COALESCE(CAST(dep_schema AS VARCHAR(252) CHARACTER SET OCTETS), _OCTETS '') ||
                   OCTET_LENGTH(CAST(next_name AS VARCHAR(520) CHARACTER SET OCTETS)) || _OCTETS ':' ||
                   CAST(next_name AS VARCHAR(520) CHARACTER SET OCTETS);
        IF (POSITION(x'00' || item_key || x'00' IN seen) = 0) THEN
        BEGIN
          seen = seen || item_key || x'00';
          IF (NOT external_fn) THEN
            todo = todo || item_key ||
                   OCTET_LENGTH(CAST(COALESCE(next_via, _UTF8 '') AS VARCHAR(1040) CHARACTER SET OCTETS)) ||
                   _OCTETS ':' || CAST(COALESCE(next_via, _UTF8 '') AS VARCHAR(1040) CHARACTER SET OCTETS) || x'00';
          ELSE
          BEGIN
            -- A call with NULL for each argument; a legacy RETURNS
            -- PARAMETER argument is not passed.  Its name is written with
            -- its schema where it has one, and its package.
            arg_count = arg_count - SIGN(return_argument);
            IF (dialect <> 1) THEN
              fn_call = IIF(dep_schema IS NULL, _UTF8 '', _UTF8 '"' || REPLACE(dep_schema, '"', '""') || _UTF8 '".') ||
                        IIF(fn_package IS NULL, _UTF8 '', _UTF8 '"' || REPLACE(fn_package, '"', '""') || _UTF8 '".') ||
                        _UTF8 '"' || REPLACE(fn_name, '"', '""') || _UTF8 '"(';
            ELSE IF (fn_package IS NULL AND fn_name SIMILAR TO '[A-Z][A-Z0-9_$]*' AND
                     (dep_schema IS NULL OR dep_schema SIMILAR TO '[A-Z][A-Z0-9_$]*')) THEN
              fn_call = COALESCE(dep_schema || _UTF8 '.', _UTF8 '') || fn_name || _UTF8 '(';
            ELSE
              fn_call = NULL;
            WHILE (arg_count > 0) DO
            BEGIN
              fn_call = fn_call || _UTF8 'NULL' || IIF(arg_count > 1, _UTF8 ', ', _UTF8 '');
              arg_count = arg_count - 1;
            END
            failure = NULL;
            IF (fn_call IS NULL) THEN
              failure = _UTF8 'its name needs quotes, which a dialect 1 database cannot read';
            ELSE
            BEGIN
              EXECUTE STATEMENT _UTF8 'SELECT 1 FROM RDB$DATABASE WHERE 1 = 0 AND ' || fn_call || _UTF8 ') IS NULL';
              WHEN ANY DO
                failure = _UTF8 'a call of it fails: SQLSTATE ' || SQLSTATE || _UTF8 ', GDSCODE ' || GDSCODE;
            END
            IF (failure IS NOT NULL) THEN
            BEGIN
              routine = next_via;
              IF (dep_schema IS NOT NULL) THEN
                fn_name = _UTF8 '"' || REPLACE(dep_schema, _UTF8 '"', _UTF8 '""') || _UTF8 '"."' ||
                          REPLACE(fn_name, _UTF8 '"', _UTF8 '""') || _UTF8 '"';
              EXIT;
            END
          END
        END
      END
    END
    fn_name = NULL;
    fn_module = NULL;
    routine = NULL;
  END

  -- Which pass of the walk starts from a function: 1 from one of the UDR
  -- module or of the PSQL edition (no engine), or in a rehearsal from a
  -- legacy declaration of the nine as well, 2 from such a declaration, 3
  -- from another legacy function; NULL for any other.
  DECLARE FUNCTION root_pass (legacy SMALLINT, engine VARCHAR(63) CHARACTER SET UTF8,
                              module VARCHAR(255) CHARACTER SET UTF8,
                              entry_point VARCHAR(255) CHARACTER SET UTF8, rehearsal BOOLEAN)
    RETURNS SMALLINT AS
  BEGIN
    IF (legacy IS DISTINCT FROM 1) THEN
      RETURN IIF(entry_point STARTING WITH 'morvane_udr!' OR engine IS NULL, 1, NULL);
    IF (module IN ('morvane', 'morvane.so', 'morvane.dll') AND
        entry_point IN ('IF_SS', 'IF_SN', 'IF_ST', 'IF_NS', 'IF_NN', 'IF_NT', 'IF_TS', 'IF_TN', 'IF_TT')) THEN
      RETURN IIF(rehearsal, 1, 2);
    RETURN 3;
  END

  -- The start of a report line: what a rehearsal would do, or what the
  -- check does.
  DECLARE FUNCTION saying (rehearsal BOOLEAN, rehearsed VARCHAR(40), done VARCHAR(40))
    RETURNS VARCHAR(40) CHARACTER SET UTF8 AS
  BEGIN
    IF (rehearsal) THEN
      RETURN rehearsed;
    RETURN done;
  END

  -- A report line in rows of at most 78 characters, broken at a blank
  -- where there is one; rows after the first begin with two blanks.
  DECLARE PROCEDURE folded (line VARCHAR(8000) CHARACTER SET UTF8)
    RETURNS (part VARCHAR(78) CHARACTER SET UTF8) AS
    DECLARE width SMALLINT = 78;
    DECLARE cut SMALLINT;
  BEGIN
    WHILE (CHAR_LENGTH(line) > width) DO
    BEGIN
      cut = width;
      WHILE (cut > width / 2 AND SUBSTRING(line FROM cut + 1 FOR 1) <> _UTF8 ' ') DO
        cut = cut - 1;
      IF (cut = width / 2) THEN
        cut = width;
      part = LEFT(line, cut);
      SUSPEND;
      line = _UTF8 '  ' || TRIM(LEADING FROM SUBSTRING(line FROM cut + 1));
    END
    part = line;
    SUSPEND;
  END

  -- Stops the statement, so that isql stops with an error whose message
  -- says why: no such context variable.
  DECLARE PROCEDURE stop (why VARCHAR(80)) AS
  BEGIN
    IF (RDB$GET_CONTEXT('SYSTEM', why) IS NULL) THEN
      EXIT;
  END
BEGIN
  rehearsal = RDB$GET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH') IS NOT DISTINCT FROM 'REHEARSAL';
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;
  SELECT COALESCE(TRIM(c.RDB$CHARACTER_SET_NAME), _UTF8 'NONE') FROM RDB$DATABASE c INTO db_charset;
  SELECT TRIM(c.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS a
    JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID
    WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION INTO connection_charset;

  -- Where the catalogue holds schemas, the connection's search path, to be
  -- put back after each index read in its own: its schemas as this
  -- database's dialect writes them (NULL where one cannot be written).
  has_schemas = EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                         WHERE RDB$RELATION_NAME = 'RDB$INDICES' AND RDB$FIELD_NAME = 'RDB$SCHEMA_NAME');
  IF (has_schemas) THEN
  BEGIN
    caller_path = _UTF8 '';
    FOR EXECUTE STATEMENT 'SELECT TRIM(TRAILING FROM NAME) FROM SYSTEM.RDB$SQL.PARSE_UNQUALIFIED_NAMES(' ||
                          'RDB$GET_CONTEXT(''SYSTEM'', ''SEARCH_PATH''))'
        INTO found_name DO
      caller_path = caller_path || IIF(caller_path = _UTF8 '', _UTF8 '', _UTF8 ', ') || quoted(found_name, db_dialect);
  END

  -- 4.0 and later tell whether legacy functions are off; 3.0 does not.
  fn_legacy = 0;
  IF (EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$CONFIG')) THEN
    EXECUTE STATEMENT 'SELECT COUNT(*) FROM RDB$CONFIG WHERE RDB$CONFIG_NAME = ''UdfAccess'' ' ||
                      'AND UPPER(TRIM(RDB$CONFIG_VALUE)) STARTING WITH ''NONE'''
      INTO fn_legacy;
  legacy_off = fn_legacy > 0;

  -- Where the walk starts, each list made by one statement.  A rehearsal
  -- runs before the switch, which moves the nine's legacy declarations
  -- onto the UDR module: it starts from those as well.
  SELECT LIST(IIF(r.pass = 1, r.entry, NULL), _OCTETS ''), LIST(IIF(r.pass = 2, r.entry, NULL), _OCTETS ''),
         LIST(IIF(r.pass = 3, r.entry, NULL), _OCTETS '')
    FROM (SELECT walk_entry(object_number(:FUNCTION_OBJECT, f.fn_schema, f.fn_name, NULL),
                            object_key(:FUNCTION_OBJECT, f.fn_schema, f.fn_name, NULL)) AS entry,
                 root_pass(f.fn_legacy, f.fn_engine, module_file(f.fn_module), f.fn_entry, :rehearsal) AS pass
            FROM declarations(:has_schemas, '-- morvane PSQL edition: ') f
            WHERE f.fn_legacy = 1 OR f.fn_engine = 'UDR' OR f.fn_source IS NOT NULL) r
    INTO roots_switched, roots_legacy, roots_other;

  -- Everything each set of functions reaches, one step further each time
  -- round, until a step finds nothing new; each object is followed once,
  -- cycles among routines included.  A step is one statement: the engine
  -- sorts its finds, which makes one of each, and keeps those not reached
  -- before: a table, view, procedure or function by its bit, looked at in
  -- one read whatever was reached so far, any other object by its key,
  -- sorted with the keys of such objects reached before (computed columns
  -- and packages, few beside the rest).  So a step costs what it finds
  -- and reads.  Triggers and indexes, on which nothing depends, are not
  -- followed.  The functions the walk starts from are marked before its
  -- first step: one reached again from another is not followed again.
  pass = 1;
  WHILE (pass <= 3) DO
  BEGIN
    level = COALESCE(DECODE(pass, 1, roots_switched, 2, roots_legacy, roots_other), _OCTETS '');
    seen_relations = LPAD(_OCTETS '', 4096, x'00');
    seen_procedures = seen_relations;
    seen_functions = seen_relations;
    seen_others = _OCTETS '';
    found = x'00';
    WHILE (OCTET_LENGTH(level) > 0) DO
    BEGIN
      FOR SELECT k.object_key FROM keys_of(:level) k INTO found_key DO
      BEGIN
        found_number = CAST(NULLIF(LEFT(found_key, POSITION(_OCTETS ':' IN found_key) - 1), _OCTETS '') AS INTEGER);
        IF (found_number < 32768) THEN
          seen_relations = with_mark(seen_relations, found_number);
        ELSE IF (found_number < 65536) THEN
          seen_procedures = with_mark(seen_procedures, found_number - 32768);
        ELSE IF (found_number IS NOT NULL) THEN
          seen_functions = with_mark(seen_functions, found_number - 65536);
      END
      SELECT LIST(IIF(n.object_type IN (:TRIGGER_OBJECT, :EXPRESSION_INDEX, :INDEX_CONDITION), NULL,
                      walk_entry(n.object_number, n.object_key)), _OCTETS ''),
             LIST(IIF(n.object_number IS NULL AND n.object_type NOT IN (:TRIGGER_OBJECT, :EXPRESSION_INDEX, :INDEX_CONDITION),
                      n.object_key || x'00', NULL), _OCTETS ''),
             LIST(IIF(n.object_type IN (:EXPRESSION_INDEX, :INDEX_CONDITION),
                      index_entry(n.schema, n.name) || x'00', NULL), _OCTETS ''),
             LIST(IIF(:pass = 3 AND n.object_type = :TABLE_OBJECT AND n.field IS NOT NULL,
                      CAST(named(n.schema, n.name) || _UTF8 '.' || n.field AS VARCHAR(1300) CHARACTER SET OCTETS) || x'00',
                      NULL), _OCTETS '')
        -- The key is cast to its own width: without the cast 4.0 and 5.0
        -- sort the function's result in this union as 64 KB a find (their
        -- plans show a sort record of 66,342 bytes; 2,310 with the cast,
        -- as on 3.0 and 6.0), which takes the sort to disk and made a step
        -- grow faster than its finds.
        FROM (SELECT MAX(c.object_type) AS object_type, MAX(c.schema) AS schema, MAX(c.name) AS name,
                     MAX(c.field) AS field, MAX(c.object_number) AS object_number, c.object_key
                FROM (SELECT d.object_type, d.schema, d.name, d.field,
                             CAST(object_key(d.object_type, d.schema, d.name, d.field)
                                  AS VARCHAR(1500) CHARACTER SET OCTETS) AS object_key,
                             object_number(d.object_type, d.schema, d.name, d.field) AS object_number, 1 AS fresh
                        FROM dependents(:level) d
                      UNION ALL
                      SELECT CAST(NULL AS SMALLINT), CAST(NULL AS VARCHAR(63) CHARACTER SET UTF8),
                             CAST(NULL AS VARCHAR(63) CHARACTER SET UTF8),
                             CAST(NULL AS VARCHAR(63) CHARACTER SET UTF8), v.object_key, CAST(NULL AS INTEGER), 0
                        FROM keys_of(:seen_others) v) c
                GROUP BY c.object_key
                HAVING MIN(c.fresh) = 1) n
        WHERE n.object_number IS NULL
           OR NOT marked(DECODE(BIN_SHR(n.object_number, 15), 0, :seen_relations, 1, :seen_procedures, :seen_functions),
                         BIN_AND(n.object_number, 32767))
        INTO level, next_others, found_indexes, found_columns;
      level = COALESCE(level, _OCTETS '');
      IF (next_others IS NOT NULL) THEN
        seen_others = seen_others || next_others;
      IF (found_indexes IS NOT NULL) THEN
        found = found || found_indexes;
      IF (found_columns IS NOT NULL) THEN
        found = found || found_columns;
    END
    IF (pass = 1) THEN
      reached_switched = found;
    ELSE IF (pass = 2) THEN
      reached_legacy = found;
    ELSE
      reached_other = found;
    pass = pass + 1;
  END

  -- The indexes reached, and every inactive expression index: it holds no
  -- keys (and after a restore no recorded dependencies either), and
  -- building it later uses the UDR module.  Each reached index is looked
  -- up by its name, and one reached from both sets of functions is one.
  -- Each name is cast to its width in every branch, as in the walk's
  -- step: 4.0 and 5.0 sort the functions' results at 64 KB a name.
  FOR SELECT r.idx_schema, r.idx_name, r.legacy
        FROM (SELECT u.idx_schema, u.idx_name, MAX(u.legacy) AS legacy
                FROM (SELECT CAST(entry_schema(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8) AS idx_schema,
                             CAST(entry_name(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8) AS idx_name, 0 AS legacy
                        FROM keys_of(:reached_switched) k
                      UNION ALL
                      SELECT CAST(entry_schema(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8),
                             CAST(entry_name(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8), 1
                        FROM keys_of(:reached_legacy) k
                      UNION ALL
                      SELECT i.idx_schema, i.idx_name, 0 FROM indices(:has_schemas, NULL, NULL) i
                        WHERE i.idx_inactive <> 0 AND i.idx_computed) u
                GROUP BY u.idx_schema, u.idx_name) r
        ORDER BY CAST(r.idx_schema AS VARCHAR(252) CHARACTER SET OCTETS), CAST(r.idx_name AS VARCHAR(252) CHARACTER SET OCTETS)
        INTO idx_schema, idx_name, idx_legacy DO
  BEGIN
    EXECUTE PROCEDURE index_of(idx_schema, idx_name)
      RETURNING_VALUES idx_relation, idx_inactive, idx_expression, idx_field;
    IF (idx_relation IS NULL) THEN
      CONTINUE;
    idx_label = named(idx_schema, idx_name);
    idx_shown = shown(idx_label, connection_charset);
    IF (idx_inactive <> 0) THEN
    BEGIN
      report = _UTF8 'inactive index left inactive: ' || idx_shown || _UTF8 ' (activate_indexes.sql builds it)';
      inactive_count = inactive_count + 1;
    END
    ELSE IF (idx_legacy = 1) THEN
    BEGIN
      report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': it reaches a legacy declaration of the nine ' ||
               _UTF8 'that is not switched (yet); nothing was read; switch_to_udr.sql switches it or says why not';
      unchecked_count = unchecked_count + 1;
    END
    ELSE
    BEGIN
      check_count = check_count + 1;
      report = saying(rehearsal, 'would check index: ', 'will check index: ') || idx_shown;
    END
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  IF (rehearsal) THEN
  BEGIN
    report = _UTF8 'would check: ' || check_count || _UTF8 ' index(es), reading no table now';
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
    EXIT;
  END

  -- Each index, read through: per value the UDR module gives, how many
  -- rows have it, and how many of those the index finds under it (the
  -- value is tested again on each row found).  The values are sorted,
  -- never read in the index's own order, which a wrong key would disturb.
  -- A partial index of 5.0 holds only the rows its condition picks: both
  -- sides read those alone, and one whose condition alone reaches the UDR
  -- module is read by its first column.  Older servers have no such
  -- column, so its text is read by a statement of its own, given the name
  -- in bytes: a text parameter passes through the connection's character
  -- set, which may not carry it.
  partial_indexes = EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS
                             WHERE RDB$RELATION_NAME = 'RDB$INDICES' AND RDB$FIELD_NAME = 'RDB$CONDITION_SOURCE');
  FOR SELECT r.idx_schema, r.idx_name
        FROM (SELECT u.idx_schema, u.idx_name
                FROM (SELECT CAST(entry_schema(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8) AS idx_schema,
                             CAST(entry_name(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8) AS idx_name, 0 AS legacy
                        FROM keys_of(:reached_switched) k
                      UNION ALL
                      SELECT CAST(entry_schema(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8),
                             CAST(entry_name(k.object_key) AS VARCHAR(63) CHARACTER SET UTF8), 1
                        FROM keys_of(:reached_legacy) k) u
                GROUP BY u.idx_schema, u.idx_name
                HAVING MAX(u.legacy) = 0) r
        ORDER BY CAST(r.idx_schema AS VARCHAR(252) CHARACTER SET OCTETS), CAST(r.idx_name AS VARCHAR(252) CHARACTER SET OCTETS)
        INTO idx_schema, idx_name DO
  BEGIN
    EXECUTE PROCEDURE index_of(idx_schema, idx_name)
      RETURNING_VALUES idx_relation, idx_inactive, idx_expression, idx_field;
    IF (idx_relation IS NULL OR idx_inactive <> 0) THEN
      CONTINUE;
    idx_label = named(idx_schema, idx_name);
    -- Named with its schema where there is one ("S"."I"); a statement
    -- cannot name it where a part cannot be written (NULL).
    idx_shown = shown(idx_label, connection_charset);
    relation_shown = shown(named(idx_schema, idx_relation), connection_charset);
    relation_text = quoted(idx_relation, db_dialect);
    index_text = quoted(idx_name, db_dialect);
    index_path = NULL;
    IF (idx_schema IS NOT NULL) THEN
    BEGIN
      relation_text = quoted(idx_schema, db_dialect) || _UTF8 '.' || relation_text;
      index_text = quoted(idx_schema, db_dialect) || _UTF8 '.' || index_text;
      index_path = quoted(idx_schema, db_dialect);
    END
    remake = _UTF8 'at a quiet time, ALTER INDEX ' || COALESCE(IIF(idx_shown = idx_label, index_text, NULL), idx_shown) ||
             _UTF8 ' INACTIVE; ALTER INDEX ' || COALESCE(IIF(idx_shown = idx_label, index_text, NULL), idx_shown) || _UTF8 ' ACTIVE; makes it anew';
    -- An old server stored the text with its COMPUTED BY.
    idx_expression = unindented(idx_expression);
    IF (UPPER(SUBSTRING(idx_expression FROM 1 FOR 8)) = 'COMPUTED') THEN
      idx_expression = SUBSTRING(idx_expression FROM POSITION(_UTF8 '(' IN idx_expression));
    key_text = COALESCE(NULLIF(idx_expression, _UTF8 ''), _UTF8 '(' || quoted(idx_field, db_dialect) || _UTF8 ')');
    -- The condition's text begins with its WHERE, then a blank, a line
    -- end, a tab or a bracket.
    idx_condition = NULL;
    IF (partial_indexes) THEN
      EXECUTE STATEMENT ('SELECT CAST(RDB$CONDITION_SOURCE AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8) ' ||
                         'FROM RDB$INDICES WHERE RDB$INDEX_NAME = ' ||
                         'CAST(CAST(? AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8) AND ' ||
                         IIF(has_schemas, 'RDB$SCHEMA_NAME = ', '') ||
                         'CAST(CAST(? AS VARCHAR(252) CHARACTER SET OCTETS) AS VARCHAR(63) CHARACTER SET UTF8)' ||
                         IIF(has_schemas, '', ' IS NULL'))
        (CAST(idx_name AS VARCHAR(252) CHARACTER SET OCTETS), CAST(idx_schema AS VARCHAR(252) CHARACTER SET OCTETS))
        INTO idx_condition;
    idx_condition = unindented(idx_condition);
    IF (UPPER(SUBSTRING(idx_condition FROM 1 FOR 5)) = 'WHERE' AND
        NOT (UPPER(SUBSTRING(idx_condition FROM 6 FOR 1)) BETWEEN 'A' AND 'Z' OR
             SUBSTRING(idx_condition FROM 6 FOR 1) BETWEEN '0' AND '9' OR
             SUBSTRING(idx_condition FROM 6 FOR 1) IN ('_', '$'))) THEN
      where_text = _UTF8 '(' || SUBSTRING(idx_condition FROM 6) || ASCII_CHAR(10) || _UTF8 ')';
    ELSE IF (idx_condition IS NOT NULL AND idx_condition <> '') THEN
      where_text = NULL;
    ELSE
      where_text = _UTF8 'TRUE';
    -- What else on its table needs a legacy function: the engine
    -- compiles every expression index of a table a query reads, and one
    -- that needs a legacy function the server does not load stops them all.
    blocking = '';
    FOR SELECT i.idx_schema, i.idx_name FROM indices(:has_schemas, :idx_schema, :idx_relation) i
          WHERE i.idx_schema IS NOT DISTINCT FROM :idx_schema AND i.idx_relation = :idx_relation
            AND i.idx_inactive = 0
            AND (listed(:reached_other, index_entry(i.idx_schema, i.idx_name))
                 OR listed(:reached_legacy, index_entry(i.idx_schema, i.idx_name)))
          INTO found_schema, found_name DO
    BEGIN
      IF (blocking <> '') THEN
        blocking = blocking || _UTF8 '; ';
      blocking = blocking || _UTF8 'index ' || shown(named(found_schema, found_name), connection_charset);
      fn_name = NULL;
      FOR SELECT fn_schema, fn_name, fn_module FROM legacy_calls(:found_schema, :found_name)
            INTO fn_schema, fn_name, fn_module DO
        blocking = blocking || _UTF8 ' calls ' || shown(named(fn_schema, fn_name), connection_charset) ||
                   _UTF8 ' (module ' || module_file(fn_module) || _UTF8 ')';
      IF (fn_name IS NULL) THEN
        blocking = blocking || _UTF8 ' reaches a legacy function through other objects';
    END
    FOR SELECT k.object_key FROM keys_of(:reached_other) k
          WHERE k.object_key STARTING WITH CAST(named(:idx_schema, :idx_relation) || _UTF8 '.'
                                                AS VARCHAR(1100) CHARACTER SET OCTETS)
          INTO found_key DO
    BEGIN
      IF (blocking <> '') THEN
        blocking = blocking || _UTF8 '; ';
      blocking = blocking || _UTF8 'computed column ' ||
                 CAST(found_key AS VARCHAR(1500) CHARACTER SET UTF8) || _UTF8 ' reaches a legacy function';
    END
    rows_read = NULL;
    failure = NULL;
    unloaded = NULL;
    IF (relation_text IS NOT NULL AND index_text IS NOT NULL) THEN
    BEGIN
      -- A table whose every function loads is probed once: the check
      -- changes nothing on the way.
      IF (NOT listed(loading, CAST(named(idx_schema, idx_relation) AS VARCHAR(1040) CHARACTER SET OCTETS))) THEN
      BEGIN
        EXECUTE PROCEDURE unloadable(idx_schema, idx_relation, db_dialect)
          RETURNING_VALUES unloaded, unloaded_module, unloaded_failure, unloaded_routine;
        IF (unloaded IS NULL) THEN
          loading = loading || CAST(named(idx_schema, idx_relation) AS VARCHAR(1040) CHARACTER SET OCTETS) || x'00';
      END
      IF (unloaded_module IS NULL) THEN
        unloaded_module = '';
      ELSE
        unloaded_module = _UTF8 ' (module ' || module_file(unloaded_module) || _UTF8 ')';
      IF (unloaded_routine IS NULL) THEN
        unloaded_via = '';
      ELSE
        unloaded_via = _UTF8 ' through the PSQL routine ' || shown(unloaded_routine, connection_charset);
    END
    IF (relation_text IS NULL OR index_text IS NULL) THEN
      report = _UTF8 'index not checked: ' || idx_shown ||
               IIF(idx_schema IS NULL, _UTF8 ': its or its table''s name', _UTF8 ': its, its table''s or its schema''s name') ||
               _UTF8 ' needs quotes, which a dialect 1 database cannot read; nothing was read; ' || remake;
    ELSE IF (index_path IS NOT NULL AND caller_path IS NULL) THEN
      report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': its expression is read in its own schema''s ' ||
               _UTF8 'search path, and this connection''s search path names a schema that needs quotes, which a ' ||
               _UTF8 'dialect 1 database cannot read, so it could not be put back after; nothing was read; ' ||
               _UTF8 'run check_indexes.sql again from a connection whose search path is PUBLIC, or ' || remake;
    ELSE IF (key_text IS NULL OR key_text = '') THEN
      report = _UTF8 'index not checked: ' || idx_shown ||
               _UTF8 ': the database holds no text of its expression; nothing was read; ' || remake;
    ELSE IF (unloaded IS NOT NULL) THEN
      report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': its table ' || relation_shown ||
               _UTF8 ' cannot be read here: a query of it compiles every index and computed column of it, ' ||
               _UTF8 'and one calls ' || shown(unloaded, connection_charset) || unloaded_module || unloaded_via ||
               _UTF8 ', which does not load here (' || unloaded_failure || _UTF8 ')' ||
               IIF(blocking = '', _UTF8 '', _UTF8 '; ' || blocking) ||
               _UTF8 '; nothing was read and its keys are not verified; until that function loads (legacy ' ||
               _UTF8 'functions off, or its module missing), a statement that writes or searches the table ' ||
               _UTF8 'fails, and on some servers never ends; once it loads, run check_indexes.sql again, or ' || remake;
    ELSE IF (blocking <> '' AND legacy_off) THEN
      report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': its table ' || relation_shown ||
               _UTF8 ' cannot be read while legacy functions are off (UdfAccess = None): a query of it ' ||
               _UTF8 'compiles every index of it, and ' || blocking || _UTF8 '; nothing was read and its ' ||
               _UTF8 'keys are not verified; once the table can be read, run check_indexes.sql again, or ' || remake;
    ELSE IF (where_text IS NULL) THEN
      report = _UTF8 'index not checked: ' || idx_shown ||
               _UTF8 ': the text of its condition does not begin with WHERE; nothing was read; ' || remake;
    ELSE
    BEGIN
      -- First the expression with each string CAST's character set
      -- written out, then as it is stored (which the engine takes from a
      -- connection in the character set DDL used then).
      -- Read in its own schema's search path, where a name its text does
      -- not qualify stands for what it stood for when the index was made;
      -- the connection's own search path is put back on every way out.
      IF (index_path IS NOT NULL) THEN
        EXECUTE STATEMENT _UTF8 'SET SEARCH_PATH TO ' || index_path;
      BEGIN
      form = 1;
      refused = TRUE;
      WHILE (refused AND form <= 2) DO
      BEGIN
        refused = FALSE;
        form_key = IIF(form = 1, spelled(key_text, db_charset), key_text);
        form_where = IIF(form = 1, spelled(where_text, db_charset), where_text);
        statement_text =
          _UTF8 'SELECT COALESCE(SUM(key_rows), 0), COALESCE(SUM(key_rows - (SELECT COUNT(*) FROM ' || relation_text ||
          _UTF8 ' WHERE ' || form_key || _UTF8 ' IS NOT DISTINCT FROM morvane_keys.key_value AND (' || form_key ||
          _UTF8 ' IS NOT DISTINCT FROM morvane_keys.key_value) IS TRUE AND ' || form_where ||
          _UTF8 ' PLAN (' || relation_text || _UTF8 ' INDEX (' || index_text || _UTF8 ')))), 0)' ||
          _UTF8 ' FROM (SELECT key_value, COUNT(*) AS key_rows FROM (SELECT ' || form_key ||
          _UTF8 ' AS key_value FROM ' || relation_text || _UTF8 ' WHERE ' || form_where ||
          _UTF8 ') morvane_rows GROUP BY key_value PLAN SORT (morvane_rows ' || relation_text ||
          _UTF8 ' NATURAL)) morvane_keys';
        BEGIN
          EXECUTE STATEMENT statement_text INTO rows_read, rows_missed;
          WHEN ANY DO
          BEGIN
            failure = _UTF8 'SQLSTATE ' || SQLSTATE || _UTF8 ', GDSCODE ' || GDSCODE;
            failure_code = GDSCODE;
            refused = GDSCODE = INDEX_UNUSED;
          END
        END
        form = form + 1;
      END
        WHEN ANY DO
        BEGIN
          IF (index_path IS NOT NULL) THEN
            EXECUTE STATEMENT _UTF8 'SET SEARCH_PATH TO ' || caller_path;
          EXCEPTION;
        END
      END
      IF (index_path IS NOT NULL) THEN
        EXECUTE STATEMENT _UTF8 'SET SEARCH_PATH TO ' || caller_path;
      IF (rows_read IS NOT NULL) THEN
      BEGIN
        IF (rows_missed = 0) THEN
          report = _UTF8 'index agrees with the UDR module: ' || idx_shown || _UTF8 ' (' || rows_read || _UTF8 ' row(s))';
        ELSE
          report = _UTF8 'index disagrees with the UDR module: ' || idx_shown || _UTF8 ': ' || rows_missed ||
                   _UTF8 ' of ' || rows_read || _UTF8 ' row(s) are not found through it by the value the UDR ' ||
                   _UTF8 'module gives them; ' || remake;
      END
      ELSE IF (refused) THEN
        report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': the engine does not read it through a plan ' ||
                 _UTF8 'for its expression as this connection (character set ' || connection_charset ||
                 _UTF8 ') writes it, with its string CASTs in ' || db_charset || _UTF8 ' or as stored (' ||
                 failure || _UTF8 '); no row was read and its keys are not verified; ' ||
                 _UTF8 'check it again from a connection in the character set it was made in, or ' || remake;
      ELSE IF (failure_code IN (TRANSLITERATION_FAILED, MALFORMED_STRING)) THEN
        report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': its name, its table''s or its expression ' ||
                 _UTF8 'holds characters this connection''s character set (' || connection_charset ||
                 _UTF8 ') cannot carry (' || failure || _UTF8 '); nothing was read; ' ||
                 _UTF8 'run check_indexes.sql again with isql -ch UTF8';
      ELSE
      BEGIN
        -- Could the table be read at all?  The engine compiles every
        -- expression index of a table a query reads: one that needs a
        -- legacy function the server does not load stops any such query.
        blockers = NULL;
        BEGIN
          EXECUTE STATEMENT _UTF8 'SELECT COUNT(*) FROM ' || relation_text || _UTF8 ' WHERE 1 = 0' INTO rows_missed;
          WHEN ANY DO
          BEGIN
            blockers = _UTF8 ': the table ' || relation_shown || _UTF8 ' cannot be read at all (' || failure ||
                       _UTF8 ')' || IIF(blocking = '', _UTF8 '',
                       _UTF8 ', and what it needs that the server may not load (legacy functions off?) is: ' || blocking);
          END
        END
        IF (blockers IS NOT NULL) THEN
          report = _UTF8 'index not checked: ' || idx_shown || blockers ||
                   _UTF8 '; nothing was read and its keys are not verified; once the table can be read, ' ||
                   _UTF8 'run check_indexes.sql again, or ' || remake;
        ELSE
          report = _UTF8 'index not checked: ' || idx_shown || _UTF8 ': the statement that reads it failed (' ||
                   failure || _UTF8 '), though its table can be read: a row whose value the expression cannot ' ||
                   _UTF8 'give fails it, and ' ||
                   IIF(index_path IS NULL, _UTF8 '', _UTF8 'SET SEARCH_PATH TO ' || index_path || _UTF8 '; ') ||
                   _UTF8 'SELECT ' || LEFT(key_text, 200) || _UTF8 ' FROM ' || relation_text ||
                   _UTF8 ' shows the row and the error; its keys are not verified; ' || remake;
      END
    END
    IF (report STARTING WITH 'index agrees') THEN
      agree_count = agree_count + 1;
    ELSE IF (report STARTING WITH 'index disagrees') THEN
      disagree_count = disagree_count + 1;
    ELSE
      unchecked_count = unchecked_count + 1;
    FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  END

  report = _UTF8 'checked: ' || agree_count || _UTF8 ' index(es) agree, ' || unchecked_count ||
           _UTF8 ' not checked, ' || disagree_count || _UTF8 ' disagree' ||
           IIF(inactive_count > 0, _UTF8 ', ' || inactive_count || _UTF8 ' inactive', _UTF8 '');
  IF (unchecked_count > 0) THEN
    report = report || _UTF8 ' (a not checked index is not known to agree: see above)';
  FOR SELECT part FROM folded(:report) INTO report_row DO SUSPEND;
  IF (disagree_count > 0) THEN
    EXECUTE PROCEDURE stop('an index disagrees with the UDR module (see above)');
END^

SET TERM ; ^
