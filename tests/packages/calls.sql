-- calls.sql - one call of each of the nine functions, each taking its
-- then-value.
SET LIST ON;
SELECT
  IF_SS('cd', '$', 'abcd', 'inside', 'outside') AS IF_SS,
  IF_SN('b', '>', 'a', 1e0, 0e0) AS IF_SN,
  IF_ST('x', '=', 'x', TIMESTAMP '2026-12-20 10:00:00', NULL) AS IF_ST,
  IF_NS(2.5e0, '<=', 2.5e0, 'equal', 'unequal') AS IF_NS,
  IF_NN(1e0, '<', 2e0, 10e0, 20e0) AS IF_NN,
  IF_NT(-0e0, '=', 0e0, TIMESTAMP '1900-01-01 00:00:00', NULL) AS IF_NT,
  IF_TS(TIMESTAMP '2026-12-20 10:00:00.1', '=', TIMESTAMP '2026-12-20 10:00:00.9', 'same second', 'no') AS IF_TS,
  IF_TN(TIMESTAMP '2026-12-20', '>=', TIMESTAMP '2026-12-19', 3e0, 4e0) AS IF_TN,
  IF_TT(TIMESTAMP '2026-12-20', '<>', TIMESTAMP '2026-12-21', TIMESTAMP '2000-01-01 12:00:00', NULL) AS IF_TT
FROM RDB$DATABASE;
