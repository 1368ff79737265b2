-- SQL NULL in every argument position of each function.  With the legacy
-- module a NULL string reads as empty, a NULL number or timestamp operand
-- makes the condition false, a NULL operator matches nothing, and a chosen
-- NULL string or timestamp comes back as NULL and a chosen NULL number as 0.
-- With the UDR module (expected/udr/) any NULL operand or operator makes
-- the condition false and a chosen NULL comes back as NULL.
SET LIST ON;

SELECT CAST(IF_SS(NULL, '=', '', 'T', 'f') AS VARCHAR(4)) AS ss_left,
       CAST(IF_SS('a', NULL, 'a', 'T', 'f') AS VARCHAR(4)) AS ss_op,
       CAST(IF_SS('', '=', NULL, 'T', 'f') AS VARCHAR(4)) AS ss_right,
       CAST(IF_SS(NULL, '$', NULL, 'T', 'f') AS VARCHAR(4)) AS ss_both_contain,
       CAST(IF_SS('a', '=', 'a', NULL, 'f') AS VARCHAR(4)) AS ss_then,
       CAST(IF_SS('a', '<>', 'a', 'T', NULL) AS VARCHAR(4)) AS ss_else,
       CAST(IF_SS('a', '=', 'a', 'T', NULL) AS VARCHAR(4)) AS ss_unchosen
FROM RDB$DATABASE;

SELECT IF_SN(NULL, '<', 'a', 1e0, 2e0) AS sn_left,
       IF_SN('a', NULL, 'a', 1e0, 2e0) AS sn_op,
       IF_SN('a', '>', NULL, 1e0, 2e0) AS sn_right,
       IF_SN('a', '=', 'a', NULL, 2e0) AS sn_then,
       IF_SN('a', '<>', 'a', 1e0, NULL) AS sn_else,
       IF_SN('a', '=', 'a', 1e0, NULL) AS sn_unchosen
FROM RDB$DATABASE;

SELECT IF_ST(NULL, '=', NULL, TIMESTAMP '2001-01-01 00:00:00', NULL) AS st_left_right,
       IF_ST('a', NULL, 'a', NULL, TIMESTAMP '2002-02-02 00:00:00') AS st_op,
       IF_ST('a', '=', 'a', NULL, TIMESTAMP '2002-02-02 00:00:00') AS st_then,
       IF_ST('a', '<>', 'a', TIMESTAMP '2001-01-01 00:00:00', NULL) AS st_else
FROM RDB$DATABASE;

SELECT CAST(IF_NS(NULL, '<>', 1e0, 'T', 'f') AS VARCHAR(4)) AS ns_left,
       CAST(IF_NS(1e0, NULL, 1e0, 'T', 'f') AS VARCHAR(4)) AS ns_op,
       CAST(IF_NS(1e0, '<>', NULL, 'T', 'f') AS VARCHAR(4)) AS ns_right,
       CAST(IF_NS(NULL, '=', NULL, 'T', 'f') AS VARCHAR(4)) AS ns_both,
       CAST(IF_NS(1e0, '=', 1e0, NULL, 'f') AS VARCHAR(4)) AS ns_then,
       CAST(IF_NS(1e0, '<>', 1e0, 'T', NULL) AS VARCHAR(4)) AS ns_else
FROM RDB$DATABASE;

SELECT IF_NN(NULL, '<>', 1e0, 1e0, 2e0) AS nn_left,
       IF_NN(1e0, NULL, 1e0, 1e0, 2e0) AS nn_op,
       IF_NN(1e0, '<', NULL, 1e0, 2e0) AS nn_right,
       IF_NN(1e0, '=', 1e0, NULL, 2e0) AS nn_then,
       IF_NN(1e0, '<>', 1e0, 1e0, NULL) AS nn_else,
       IF_NN(NULL, '=', NULL, 1e0, NULL) AS nn_all
FROM RDB$DATABASE;

SELECT IF_NT(NULL, '<>', 1e0, TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00') AS nt_left,
       IF_NT(1e0, NULL, 1e0, TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00') AS nt_op,
       IF_NT(1e0, '=', 1e0, NULL, TIMESTAMP '2002-02-02 00:00:00') AS nt_then,
       IF_NT(1e0, '<>', 1e0, TIMESTAMP '2001-01-01 00:00:00', NULL) AS nt_else
FROM RDB$DATABASE;

SELECT CAST(IF_TS(NULL, '<>', TIMESTAMP '2001-01-01 00:00:00', 'T', 'f') AS VARCHAR(4)) AS ts_left,
       CAST(IF_TS(TIMESTAMP '2001-01-01 00:00:00', NULL, TIMESTAMP '2001-01-01 00:00:00', 'T', 'f') AS VARCHAR(4)) AS ts_op,
       CAST(IF_TS(TIMESTAMP '2001-01-01 00:00:00', '<>', NULL, 'T', 'f') AS VARCHAR(4)) AS ts_right,
       CAST(IF_TS(TIMESTAMP '2001-01-01 00:00:00', '=', TIMESTAMP '2001-01-01 00:00:00', NULL, 'f') AS VARCHAR(4)) AS ts_then,
       CAST(IF_TS(TIMESTAMP '2001-01-01 00:00:00', '<', TIMESTAMP '2001-01-01 00:00:00', 'T', NULL) AS VARCHAR(4)) AS ts_else
FROM RDB$DATABASE;

SELECT IF_TN(NULL, '=', NULL, 1e0, 2e0) AS tn_left_right,
       IF_TN(TIMESTAMP '2001-01-01 00:00:00', NULL, TIMESTAMP '2001-01-01 00:00:00', 1e0, 2e0) AS tn_op,
       IF_TN(TIMESTAMP '2001-01-01 00:00:00', '=', TIMESTAMP '2001-01-01 00:00:00', NULL, 2e0) AS tn_then,
       IF_TN(TIMESTAMP '2001-01-01 00:00:00', '>', TIMESTAMP '2001-01-01 00:00:00', 1e0, NULL) AS tn_else
FROM RDB$DATABASE;

SELECT IF_TT(NULL, '<>', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00') AS tt_left,
       IF_TT(TIMESTAMP '2001-01-01 00:00:00', NULL, TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00') AS tt_op,
       IF_TT(TIMESTAMP '2001-01-01 00:00:00', '=', TIMESTAMP '2001-01-01 00:00:00', NULL, TIMESTAMP '2002-02-02 00:00:00') AS tt_then,
       IF_TT(TIMESTAMP '2001-01-01 00:00:00', '<>', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2001-01-01 00:00:00', NULL) AS tt_else
FROM RDB$DATABASE;

-- NULL from a column behaves as a NULL literal does.
CREATE TABLE t (s VARCHAR(10), n DOUBLE PRECISION, ts TIMESTAMP);
INSERT INTO t VALUES (NULL, NULL, NULL);
COMMIT;
SELECT CAST(IF_SS(s, '=', '', 'T', 'f') AS VARCHAR(4)) AS column_string,
       IF_NN(n, '=', n, 1e0, 2e0) AS column_number,
       IF_TN(ts, '=', ts, 1e0, 2e0) AS column_timestamp,
       IF_NN(1e0, '=', 1e0, n, 2e0) AS column_chosen_number
FROM t;
