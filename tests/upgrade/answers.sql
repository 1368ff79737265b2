-- answers.sql - every answer the fixture's database gives through the nine
-- functions: the objects that use them, and direct calls of all 27
-- declarations on every row.  Its output before and after the switch to
-- the UDR module must be the same, byte for byte.
SET LIST ON;
SELECT id, c_ss, c_nn, c_tt, tag FROM data ORDER BY id;
SELECT * FROM data_view ORDER BY id;
SELECT * FROM data_rows;
SELECT id, later_of(t1, t2) AS later FROM data ORDER BY id;
SELECT * FROM wide_view ORDER BY id;

-- Expression indexes: an index scan finds what a natural scan finds.
SELECT
  (SELECT COUNT(*) || ' rows, ids adding up to ' || SUM(id) FROM data WHERE IF_SS(s1, '$', s2, 'in', 'out') = 'in' PLAN (DATA INDEX (DATA_CONTAINS))) AS contains_by_index,
  (SELECT COUNT(*) || ' rows, ids adding up to ' || SUM(id) FROM data WHERE IF_SS(s1, '$', s2, 'in', 'out') = 'in' PLAN (DATA NATURAL)) AS contains_by_scan,
  (SELECT COUNT(*) || ' rows, ids adding up to ' || SUM(id) FROM data WHERE M_SN(s1, '<', s2, 1, 2) = 1 PLAN (DATA INDEX (DATA_ORDER))) AS order_by_index,
  (SELECT COUNT(*) || ' rows, ids adding up to ' || SUM(id) FROM data WHERE M_SN(s1, '<', s2, 1, 2) = 1 PLAN (DATA NATURAL)) AS order_by_scan
FROM RDB$DATABASE;

-- The trigger and the CHECK constraint on new rows.
INSERT INTO data (id, s1, s2, n1, n2, t1, t2, op) VALUES (100, 'y', 'y', 4, 4, CAST('2026-01-01 00:00:00' AS TIMESTAMP), NULL, '=');
INSERT INTO data (id, s1, s2, n1, n2, t1, t2, op) VALUES (101, 'y', 'y', 13, 4, NULL, NULL, '=');
SELECT id, tag FROM data WHERE id >= 100;
ROLLBACK;

-- The nine of each prefix's declarations (IF_xx, N_xx, M_xx) on every row,
-- under its operator and '=': the calls of a prefix made from the kinds of
-- operand and result, one statement a prefix.  A string answer is kept in
-- CHARACTER SET NONE: the bytes a SELECT of the call would show.
SET TERM ^ ;
EXECUTE BLOCK RETURNS (prefix VARCHAR(3), id INTEGER,
  ss VARCHAR(8191) CHARACTER SET NONE, ss_eq VARCHAR(8191) CHARACTER SET NONE,
  sn DOUBLE PRECISION, sn_eq DOUBLE PRECISION, st TIMESTAMP, st_eq TIMESTAMP,
  ns VARCHAR(8191) CHARACTER SET NONE, ns_eq VARCHAR(8191) CHARACTER SET NONE,
  nn DOUBLE PRECISION, nn_eq DOUBLE PRECISION, nt TIMESTAMP, nt_eq TIMESTAMP,
  ts VARCHAR(8191) CHARACTER SET NONE, ts_eq VARCHAR(8191) CHARACTER SET NONE,
  tn DOUBLE PRECISION, tn_eq DOUBLE PRECISION, tt TIMESTAMP, tt_eq TIMESTAMP)
AS
  DECLARE prefixes VARCHAR(20) = 'IF_,N_,M_,';
  DECLARE kinds CHAR(3) = 'snt';
  DECLARE calls VARCHAR(2000);
  DECLARE name VARCHAR(5);
  DECLARE operand CHAR(1);
  DECLARE result CHAR(1);
  DECLARE o INTEGER;
  DECLARE r INTEGER;
BEGIN
  WHILE (prefixes <> '') DO
  BEGIN
    prefix = LEFT(prefixes, POSITION(',' IN prefixes) - 1);
    prefixes = SUBSTRING(prefixes FROM POSITION(',' IN prefixes) + 1);
    -- For IF_: IF_SS(s1, op, s2, s1, s2), IF_SS(s1, '=', s2, s2, s1),
    -- IF_SN(s1, op, s2, n1, n2), ... IF_TT(t1, '=', t2, t2, t1).
    calls = '';
    o = 1;
    WHILE (o <= 3) DO
    BEGIN
      operand = SUBSTRING(kinds FROM o FOR 1);
      r = 1;
      WHILE (r <= 3) DO
      BEGIN
        result = SUBSTRING(kinds FROM r FOR 1);
        name = prefix || UPPER(operand || result);
        calls = calls ||
          ', ' || name || '(' || operand || '1, op, ' || operand || '2, ' || result || '1, ' || result || '2)' ||
          ', ' || name || '(' || operand || '1, ''='', ' || operand || '2, ' || result || '2, ' || result || '1)';
        r = r + 1;
      END
      o = o + 1;
    END
    FOR EXECUTE STATEMENT 'SELECT id' || calls || ' FROM data ORDER BY id'
      INTO id, ss, ss_eq, sn, sn_eq, st, st_eq, ns, ns_eq, nn, nn_eq, nt, nt_eq, ts, ts_eq, tn, tn_eq, tt, tt_eq
    DO SUSPEND;
  END
END^
SET TERM ; ^
