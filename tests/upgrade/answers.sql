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

-- The nine of the IF_xx declarations on every row, under its operator and '='.
SELECT id,
  IF_SS(s1, op, s2, s1, s2) AS IF_SS,
  IF_SS(s1, '=', s2, s2, s1) AS IF_SS_EQ,
  IF_SN(s1, op, s2, n1, n2) AS IF_SN,
  IF_SN(s1, '=', s2, n2, n1) AS IF_SN_EQ,
  IF_ST(s1, op, s2, t1, t2) AS IF_ST,
  IF_ST(s1, '=', s2, t2, t1) AS IF_ST_EQ,
  IF_NS(n1, op, n2, s1, s2) AS IF_NS,
  IF_NS(n1, '=', n2, s2, s1) AS IF_NS_EQ,
  IF_NN(n1, op, n2, n1, n2) AS IF_NN,
  IF_NN(n1, '=', n2, n2, n1) AS IF_NN_EQ,
  IF_NT(n1, op, n2, t1, t2) AS IF_NT,
  IF_NT(n1, '=', n2, t2, t1) AS IF_NT_EQ,
  IF_TS(t1, op, t2, s1, s2) AS IF_TS,
  IF_TS(t1, '=', t2, s2, s1) AS IF_TS_EQ,
  IF_TN(t1, op, t2, n1, n2) AS IF_TN,
  IF_TN(t1, '=', t2, n2, n1) AS IF_TN_EQ,
  IF_TT(t1, op, t2, t1, t2) AS IF_TT,
  IF_TT(t1, '=', t2, t2, t1) AS IF_TT_EQ
FROM data ORDER BY id;

-- The nine of the N_xx declarations on every row, under its operator and '='.
SELECT id,
  N_SS(s1, op, s2, s1, s2) AS N_SS,
  N_SS(s1, '=', s2, s2, s1) AS N_SS_EQ,
  N_SN(s1, op, s2, n1, n2) AS N_SN,
  N_SN(s1, '=', s2, n2, n1) AS N_SN_EQ,
  N_ST(s1, op, s2, t1, t2) AS N_ST,
  N_ST(s1, '=', s2, t2, t1) AS N_ST_EQ,
  N_NS(n1, op, n2, s1, s2) AS N_NS,
  N_NS(n1, '=', n2, s2, s1) AS N_NS_EQ,
  N_NN(n1, op, n2, n1, n2) AS N_NN,
  N_NN(n1, '=', n2, n2, n1) AS N_NN_EQ,
  N_NT(n1, op, n2, t1, t2) AS N_NT,
  N_NT(n1, '=', n2, t2, t1) AS N_NT_EQ,
  N_TS(t1, op, t2, s1, s2) AS N_TS,
  N_TS(t1, '=', t2, s2, s1) AS N_TS_EQ,
  N_TN(t1, op, t2, n1, n2) AS N_TN,
  N_TN(t1, '=', t2, n2, n1) AS N_TN_EQ,
  N_TT(t1, op, t2, t1, t2) AS N_TT,
  N_TT(t1, '=', t2, t2, t1) AS N_TT_EQ
FROM data ORDER BY id;

-- The nine of the M_xx declarations on every row, under its operator and '='.
SELECT id,
  M_SS(s1, op, s2, s1, s2) AS M_SS,
  M_SS(s1, '=', s2, s2, s1) AS M_SS_EQ,
  M_SN(s1, op, s2, n1, n2) AS M_SN,
  M_SN(s1, '=', s2, n2, n1) AS M_SN_EQ,
  M_ST(s1, op, s2, t1, t2) AS M_ST,
  M_ST(s1, '=', s2, t2, t1) AS M_ST_EQ,
  M_NS(n1, op, n2, s1, s2) AS M_NS,
  M_NS(n1, '=', n2, s2, s1) AS M_NS_EQ,
  M_NN(n1, op, n2, n1, n2) AS M_NN,
  M_NN(n1, '=', n2, n2, n1) AS M_NN_EQ,
  M_NT(n1, op, n2, t1, t2) AS M_NT,
  M_NT(n1, '=', n2, t2, t1) AS M_NT_EQ,
  M_TS(t1, op, t2, s1, s2) AS M_TS,
  M_TS(t1, '=', t2, s2, s1) AS M_TS_EQ,
  M_TN(t1, op, t2, n1, n2) AS M_TN,
  M_TN(t1, '=', t2, n2, n1) AS M_TN_EQ,
  M_TT(t1, op, t2, t1, t2) AS M_TT,
  M_TT(t1, '=', t2, t2, t1) AS M_TT_EQ
FROM data ORDER BY id;
