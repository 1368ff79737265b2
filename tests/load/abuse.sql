-- abuse.sql - input a server must survive: every NULL combination of the
-- five arguments of each function, and values the engine refuses.
CREATE TABLE bit (k SMALLINT);
INSERT INTO bit VALUES (0);
INSERT INTO bit VALUES (1);
COMMIT;
CREATE VIEW nulls5 (a, b, c, d, e) AS
  SELECT b1.k, b2.k, b3.k, b4.k, b5.k FROM bit b1, bit b2, bit b3, bit b4, bit b5;
COMMIT;
SET LIST ON;
SELECT COUNT(*) AS combinations,
  COUNT(IF_SS(IIF(a = 1, NULL, 'x'), IIF(b = 1, NULL, '='), IIF(c = 1, NULL, 'x'), IIF(d = 1, NULL, 'T'), IIF(e = 1, NULL, 'F'))) AS ss,
  SUM(IF_SN(IIF(a = 1, NULL, 'x'), IIF(b = 1, NULL, '$'), IIF(c = 1, NULL, 'x'), IIF(d = 1, NULL, 1e0), IIF(e = 1, NULL, 2e0))) AS sn,
  COUNT(IF_ST(IIF(a = 1, NULL, ''), IIF(b = 1, NULL, '<'), IIF(c = 1, NULL, 'x'), IIF(d = 1, NULL, CURRENT_TIMESTAMP), IIF(e = 1, NULL, CURRENT_TIMESTAMP))) AS st,
  COUNT(IF_NS(IIF(a = 1, NULL, 1e0), IIF(b = 1, NULL, '='), IIF(c = 1, NULL, 1e0), IIF(d = 1, NULL, 'T'), IIF(e = 1, NULL, 'F'))) AS ns,
  SUM(IF_NN(IIF(a = 1, NULL, 1e0), IIF(b = 1, NULL, '<>'), IIF(c = 1, NULL, 2e0), IIF(d = 1, NULL, 1e0), IIF(e = 1, NULL, 2e0))) AS nn,
  COUNT(IF_NT(IIF(a = 1, NULL, 1e0), IIF(b = 1, NULL, '>='), IIF(c = 1, NULL, 1e0), IIF(d = 1, NULL, CURRENT_TIMESTAMP), IIF(e = 1, NULL, CURRENT_TIMESTAMP))) AS nt,
  COUNT(IF_TS(IIF(a = 1, NULL, CURRENT_TIMESTAMP), IIF(b = 1, NULL, '='), IIF(c = 1, NULL, CURRENT_TIMESTAMP), IIF(d = 1, NULL, 'T'), IIF(e = 1, NULL, 'F'))) AS ts,
  SUM(IF_TN(IIF(a = 1, NULL, CURRENT_TIMESTAMP), IIF(b = 1, NULL, '<='), IIF(c = 1, NULL, CURRENT_TIMESTAMP), IIF(d = 1, NULL, 1e0), IIF(e = 1, NULL, 2e0))) AS tn,
  COUNT(IF_TT(IIF(a = 1, NULL, CURRENT_TIMESTAMP), IIF(b = 1, NULL, '>'), IIF(c = 1, NULL, CURRENT_TIMESTAMP), IIF(d = 1, NULL, CURRENT_TIMESTAMP), IIF(e = 1, NULL, CURRENT_TIMESTAMP))) AS tt
FROM nulls5;

-- Refused by the engine before any call: too long, and results it rejects.
SELECT IF_SS(RPAD('', 8192, 'x'), '=', 'x', 'T', 'F') FROM RDB$DATABASE;
SELECT IF_SS('x', RPAD('', 256, 'x'), 'x', 'T', 'F') FROM RDB$DATABASE;
SELECT IF_NN(1e0, '=', 1e0, 1e308 * 10, 0e0) FROM RDB$DATABASE;
SELECT IF_SS(x'FFFE00FF', '$', x'00', x'FF', x'00') FROM RDB$DATABASE;
