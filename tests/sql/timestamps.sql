-- Timestamp conditions, to the whole second: fractions never decide, dates
-- before 1858-11-17 (negative day numbers) compare as they should.

CREATE TABLE cases (
  id INTEGER NOT NULL,
  l  TIMESTAMP,
  r  TIMESTAMP
);
INSERT INTO cases VALUES (1, '2026-12-20 10:00:12.0000', '2026-12-20 10:00:12.9999');
INSERT INTO cases VALUES (2, '2026-12-20 10:00:12.9999', '2026-12-20 10:00:13.0000');
INSERT INTO cases VALUES (3, '2026-12-20 23:59:59.9999', '2026-12-21 00:00:00.0000');
INSERT INTO cases VALUES (4, '2026-12-21 00:00:00.0000', '2026-12-20 23:59:59.9999');
INSERT INTO cases VALUES (5, '1858-11-16 23:59:59.5000', '1858-11-17 00:00:00.0000');
INSERT INTO cases VALUES (6, '1858-11-16 23:59:59.1000', '1858-11-16 23:59:59.9000');
INSERT INTO cases VALUES (7, '0001-01-01 00:00:00.0000', '9999-12-31 23:59:59.9999');
INSERT INTO cases VALUES (8, '1500-06-15 12:00:00.0000', '1500-06-15 12:00:00.0000');
INSERT INTO cases VALUES (9, '1066-10-14 09:00:00.0000', '1858-11-17 00:00:00.0000');
COMMIT;

SELECT id, l, r,
       CAST(IF_TS(l, '=',  r, 'T', '.') AS CHAR(1)) AS "=",
       CAST(IF_TS(l, '<>', r, 'T', '.') AS CHAR(1)) AS "<>",
       CAST(IF_TS(l, '<',  r, 'T', '.') AS CHAR(1)) AS "<",
       CAST(IF_TS(l, '>',  r, 'T', '.') AS CHAR(1)) AS ">",
       CAST(IF_TS(l, '<=', r, 'T', '.') AS CHAR(1)) AS "<=",
       CAST(IF_TS(l, '>=', r, 'T', '.') AS CHAR(1)) AS ">=",
       CAST(IF_TS(l, '$',  r, 'T', '.') AS CHAR(1)) AS "$"
FROM cases ORDER BY id;

-- IF_TN and IF_TT answer as IF_TS does, for every case and operator (the
-- fixture's table ops).
SELECT COUNT(*) AS pairs,
       SUM(IIF(IF_TN(c.l, o.op, c.r, 1e0, 0e0) = IIF(IF_TS(c.l, o.op, c.r, 'T', '.') = 'T', 1, 0), 0, 1)) AS tn_disagrees,
       SUM(IIF(IF_TT(c.l, o.op, c.r, c.l, c.r) = IIF(IF_TS(c.l, o.op, c.r, 'T', '.') = 'T', c.l, c.r), 0, 1)) AS tt_disagrees
FROM cases c CROSS JOIN ops o;

-- The chosen timestamp comes back with its fraction; DATE and TIME values
-- convert to TIMESTAMP on the way in.
SELECT IF_TT(TIMESTAMP '2026-01-01 00:00:00.1234', '=', TIMESTAMP '2026-01-01 00:00:00.9876',
             TIMESTAMP '2026-01-01 00:00:00.1234', NULL) AS tt_then,
       IF_TN(DATE '2026-01-02', '>', TIMESTAMP '2026-01-01 23:59:59.9999', 1.5e0, -1.5e0) AS tn_date,
       CAST(IF_TS(CURRENT_TIMESTAMP, '>', TIMESTAMP '2000-01-01 00:00:00', 'after 2000', 'before') AS VARCHAR(10)) AS ts_now
FROM RDB$DATABASE;
