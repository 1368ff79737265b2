-- An aggregate over 120,000 generated rows: each function against the same
-- condition written in Firebird's own SQL.
CREATE TABLE g (i INTEGER NOT NULL, s VARCHAR(20) CHARACTER SET NONE, x DOUBLE PRECISION, t TIMESTAMP);
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 120000) DO
  BEGIN
    INSERT INTO g VALUES (:i, 'row-' || MOD(:i * 7919, 1000), MOD(:i, 97) - 48.5,
                          DATEADD(MOD(:i, 86400) SECOND TO TIMESTAMP '2026-01-01 00:00:00.5'));
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;

SET LIST ON;
SELECT COUNT(*) AS total_rows,
       SUM(IF_SN(s, '$', 'row-1234', 1e0, 0e0)) AS sn_contains,
       SUM(IIF(POSITION(s IN 'row-1234') > 0, 1, 0)) AS sql_contains,
       SUM(IF_SN(s, '<', 'row-5', 1e0, 0e0)) AS sn_less,
       SUM(IIF(s < 'row-5', 1, 0)) AS sql_less,
       SUM(IF_NN(x, '>=', 0e0, x, 0e0)) AS nn_positive_sum,
       SUM(IIF(x >= 0, x, 0)) AS sql_positive_sum,
       SUM(IF_TN(t, '<', TIMESTAMP '2026-01-01 12:00:00', 1e0, 0e0)) AS tn_morning,
       SUM(IIF(t < TIMESTAMP '2026-01-01 12:00:00', 1, 0)) AS sql_morning,
       MAX(IF_TT(t, '>', TIMESTAMP '2026-01-01 23:00:00', t, NULL)) AS tt_latest,
       COUNT(IF_SS(s, '=', 'row-7', s, NULL)) AS ss_exact,
       SUM(IIF(s = 'row-7', 1, 0)) AS sql_exact
FROM g;
