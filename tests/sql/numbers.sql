-- Numeric conditions: IEEE order of doubles, exactly as stored.  'T' marks
-- an operator that holds; "$" is not a numeric operator.

CREATE TABLE cases (
  id    INTEGER NOT NULL,
  shown VARCHAR(30),
  l     DOUBLE PRECISION,
  r     DOUBLE PRECISION
);
INSERT INTO cases VALUES (1, '2.5 / 2.5', 2.5e0, 2.5e0);
INSERT INTO cases VALUES (2, '1 / 2', 1e0, 2e0);
INSERT INTO cases VALUES (3, '2 / 1', 2e0, 1e0);
INSERT INTO cases VALUES (4, '-3 / 2', -3e0, 2e0);
INSERT INTO cases VALUES (5, '0 / -0', 0e0, 0e0 * -1e0);
INSERT INTO cases VALUES (6, '1 / 1 + 2^-52', 1e0, 1e0 + 2.220446049250313e-16);
INSERT INTO cases VALUES (7, '0.1 + 0.2 / 0.3', 0.1e0 + 0.2e0, 0.3e0);
INSERT INTO cases VALUES (8, '1e-300 / -0', 1e-300, 0e0 * -1e0);
INSERT INTO cases VALUES (9, '1.797e308 / -1.797e308', 1.7976931348623157e308, -1.7976931348623157e308);
INSERT INTO cases VALUES (10, '12.5 (numeric) / 12.5', 12.5, 12.5e0);
COMMIT;

SELECT id, shown,
       CAST(IF_NS(l, '=',  r, 'T', '.') AS CHAR(1)) AS "=",
       CAST(IF_NS(l, '<>', r, 'T', '.') AS CHAR(1)) AS "<>",
       CAST(IF_NS(l, '<',  r, 'T', '.') AS CHAR(1)) AS "<",
       CAST(IF_NS(l, '>',  r, 'T', '.') AS CHAR(1)) AS ">",
       CAST(IF_NS(l, '<=', r, 'T', '.') AS CHAR(1)) AS "<=",
       CAST(IF_NS(l, '>=', r, 'T', '.') AS CHAR(1)) AS ">=",
       CAST(IF_NS(l, '$',  r, 'T', '.') AS CHAR(1)) AS "$"
FROM cases ORDER BY id;

-- IF_NN and IF_NT answer as IF_NS does, for every case and operator (the
-- fixture's table ops).
SELECT COUNT(*) AS pairs,
       SUM(IIF(IF_NN(c.l, o.op, c.r, 1e0, 0e0) = IIF(IF_NS(c.l, o.op, c.r, 'T', '.') = 'T', 1, 0), 0, 1)) AS nn_disagrees,
       SUM(IIF(IF_NT(c.l, o.op, c.r, TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00')
               = IIF(IF_NS(c.l, o.op, c.r, 'T', '.') = 'T', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00'), 0, 1)) AS nt_disagrees
FROM cases c CROSS JOIN ops o;

-- Results: the chosen double by value, the chosen timestamp as given.
SELECT IF_NN(1e0, '<', 2e0, -0.125e0, 99e0) AS nn_then,
       IF_NN(1e0, '>', 2e0, -0.125e0, 99e0) AS nn_else,
       IF_NN(5, '>=', 5.0, 1.7976931348623157e308, 0e0) AS nn_largest,
       CAST(IF_NS(-1e0, '<', 0e0, 'negative', 'not negative') AS VARCHAR(12)) AS ns,
       IF_NT(3e0, '<>', 3e0, NULL, TIMESTAMP '1999-12-31 23:59:59.9999') AS nt_else
FROM RDB$DATABASE;
