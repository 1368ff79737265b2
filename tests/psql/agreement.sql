-- agreement.sql - the PSQL functions against the UDR module, declared
-- beside them as U_xx: every operator token, value and NULL of the tables
-- below, paired every way, must give the same answer.  The values hold the
-- traps of a byte-wise comparison in SQL: blanks (NONE pads with them),
-- NUL bytes (where a value ends for the modules, and OCTETS's padding),
-- bytes above 127, an empty left value for "$", NaN's order, fractions of
-- a second; the tokens hold near-misses of each operator.
CREATE FUNCTION U_SS (l VARCHAR(8191) CHARACTER SET NONE, op VARCHAR(255) CHARACTER SET NONE, r VARCHAR(8191) CHARACTER SET NONE,
  t VARCHAR(8191) CHARACTER SET NONE, e VARCHAR(8191) CHARACTER SET NONE) RETURNS VARCHAR(8191) CHARACTER SET NONE
  EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION U_NN (l DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, r DOUBLE PRECISION,
  t DOUBLE PRECISION, e DOUBLE PRECISION) RETURNS DOUBLE PRECISION EXTERNAL NAME 'morvane_udr!IF_NN' ENGINE UDR;
CREATE FUNCTION U_TT (l TIMESTAMP, op VARCHAR(255) CHARACTER SET NONE, r TIMESTAMP,
  t TIMESTAMP, e TIMESTAMP) RETURNS TIMESTAMP EXTERNAL NAME 'morvane_udr!IF_TT' ENGINE UDR;
CREATE TABLE tokens (op VARCHAR(5) CHARACTER SET NONE);
CREATE TABLE strings (s VARCHAR(10) CHARACTER SET NONE);
CREATE TABLE long_strings (s VARCHAR(200) CHARACTER SET NONE);
CREATE TABLE numbers (n DOUBLE PRECISION);
CREATE TABLE stamps (t TIMESTAMP);
COMMIT;
INSERT INTO tokens SELECT op FROM ops;
INSERT INTO tokens VALUES ('= ');
INSERT INTO tokens VALUES (' =');
INSERT INTO tokens VALUES ('==');
INSERT INTO tokens VALUES ('=<');
INSERT INTO tokens VALUES ('$$');
INSERT INTO tokens VALUES ('');
INSERT INTO tokens VALUES (NULL);
INSERT INTO tokens VALUES ('x');
INSERT INTO tokens VALUES ('<>=');
INSERT INTO tokens VALUES ('=' || x'00');
INSERT INTO tokens VALUES ('<' || x'00' || '>');
INSERT INTO tokens VALUES ('$' || x'00' || 'x');
INSERT INTO tokens VALUES (x'00' || '=');
INSERT INTO strings VALUES ('');
INSERT INTO strings VALUES (NULL);
INSERT INTO strings VALUES ('a');
INSERT INTO strings VALUES ('a ');
INSERT INTO strings VALUES (' a');
INSERT INTO strings VALUES ('ab');
INSERT INTO strings VALUES ('abc');
INSERT INTO strings VALUES ('b');
INSERT INTO strings VALUES ('ba');
INSERT INTO strings VALUES ('A');
INSERT INTO strings VALUES (x'FF');
INSERT INTO strings VALUES (x'C3A9');
INSERT INTO strings VALUES (x'7F');
INSERT INTO strings VALUES (x'00');
INSERT INTO strings VALUES (x'0000');
INSERT INTO strings VALUES (x'0061');
INSERT INTO strings VALUES ('a' || x'00');
INSERT INTO strings VALUES ('a' || x'00' || 'b');
INSERT INTO strings VALUES ('a' || x'00' || 'c');
INSERT INTO strings VALUES ('ab' || x'00');
INSERT INTO strings VALUES ('a' || x'01');
INSERT INTO strings VALUES ('b' || x'00' || 'a');
-- Long values that differ before, at and after their 64th byte, with a
-- NUL before, at or after the difference (the comparison reads a pair
-- that differs within its first 64 bytes no further), and short ones
-- beside them.
INSERT INTO long_strings SELECT s FROM strings WHERE s IS NULL OR s IN ('', 'a', 'b');
INSERT INTO long_strings VALUES (RPAD('', 30, 'x') || x'00' || 'a' || RPAD('', 40, 'y'));
INSERT INTO long_strings VALUES (RPAD('', 30, 'x') || x'00' || 'b' || RPAD('', 40, 'z'));
INSERT INTO long_strings VALUES (RPAD('', 30, 'x') || 'a' || x'00' || RPAD('', 40, 'y'));
INSERT INTO long_strings VALUES (RPAD('', 63, 'x') || x'00' || 'a');
INSERT INTO long_strings VALUES (RPAD('', 63, 'x') || x'00' || 'b');
INSERT INTO long_strings VALUES (RPAD('', 63, 'x') || 'a');
INSERT INTO long_strings VALUES (RPAD('', 64, 'x'));
INSERT INTO long_strings VALUES (RPAD('', 64, 'x') || 'a');
INSERT INTO long_strings VALUES (RPAD('', 70, 'x') || x'00' || 'a');
INSERT INTO long_strings VALUES (RPAD('', 70, 'x') || x'00' || 'b');
INSERT INTO long_strings VALUES (RPAD('', 70, 'x') || 'b');
INSERT INTO long_strings VALUES (RPAD('', 10, 'x'));
INSERT INTO long_strings VALUES (RPAD('', 10, 'x') || x'00' || RPAD('', 80, 'y'));
INSERT INTO long_strings VALUES (RPAD('', 10, 'x') || 'a' || RPAD('', 80, 'y'));
INSERT INTO numbers VALUES (NULL);
INSERT INTO numbers VALUES (0e0);
INSERT INTO numbers VALUES (-0e0);
INSERT INTO numbers VALUES (1e0);
INSERT INTO numbers VALUES (-1e0);
INSERT INTO numbers VALUES (0.1e0 + 0.2e0);
INSERT INTO numbers VALUES (0.3e0);
INSERT INTO numbers VALUES (1.7976931348623157e308);
INSERT INTO numbers VALUES (-1.7976931348623157e308);
INSERT INTO numbers VALUES (1e-300);
INSERT INTO numbers VALUES (-1e-300);
INSERT INTO stamps VALUES (NULL);
INSERT INTO stamps VALUES (TIMESTAMP '2026-01-01 00:00:00');
INSERT INTO stamps VALUES (TIMESTAMP '2026-01-01 00:00:00.9999');
INSERT INTO stamps VALUES (TIMESTAMP '2026-01-01 00:00:01');
INSERT INTO stamps VALUES (TIMESTAMP '2025-12-31 23:59:59.5');
INSERT INTO stamps VALUES (TIMESTAMP '1858-11-17 00:00:00');
INSERT INTO stamps VALUES (TIMESTAMP '1858-11-16 23:59:59');
INSERT INTO stamps VALUES (TIMESTAMP '0001-01-01 00:00:00');
INSERT INTO stamps VALUES (TIMESTAMP '9999-12-31 23:59:59.9999');
COMMIT;
SET LIST ON;

-- Counts of the calls made and of those that answered otherwise (the
-- chosen values tell the condition apart from a NULL result).
SELECT COUNT(*) AS string_calls,
       SUM(IIF(IF_SS(l.s, o.op, r.s, 'T', 'F') IS DISTINCT FROM U_SS(l.s, o.op, r.s, 'T', 'F'), 1, 0)) AS string_differ,
       SUM(IIF(IF_SS(l.s, o.op, r.s, l.s, r.s) IS DISTINCT FROM U_SS(l.s, o.op, r.s, l.s, r.s), 1, 0)) AS chosen_differ
FROM strings l CROSS JOIN tokens o CROSS JOIN strings r;
SELECT COUNT(*) AS long_string_calls,
       SUM(IIF(IF_SS(l.s, o.op, r.s, 'T', 'F') IS DISTINCT FROM U_SS(l.s, o.op, r.s, 'T', 'F'), 1, 0)) AS string_differ
FROM long_strings l CROSS JOIN tokens o CROSS JOIN long_strings r;
SELECT COUNT(*) AS number_calls,
       SUM(IIF(IF_NN(l.n, o.op, r.n, 1, 2) IS DISTINCT FROM U_NN(l.n, o.op, r.n, 1, 2), 1, 0)) AS number_differ,
       SUM(IIF(IF_NN(l.n, o.op, r.n, l.n, NULL) IS DISTINCT FROM U_NN(l.n, o.op, r.n, l.n, NULL), 1, 0)) AS chosen_differ
FROM numbers l CROSS JOIN tokens o CROSS JOIN numbers r;
SELECT COUNT(*) AS timestamp_calls,
       SUM(IIF(IF_TT(l.t, o.op, r.t, l.t, r.t) IS DISTINCT FROM U_TT(l.t, o.op, r.t, l.t, r.t), 1, 0)) AS timestamp_differ
FROM stamps l CROSS JOIN tokens o CROSS JOIN stamps r;
-- The other six mix the kinds the same way: one row each.
SELECT IF_SN('a' || x'00' || 'b', '=', 'a', 1, 2) AS sn, IF_ST('', '$', 'a', NULL, TIMESTAMP '2026-01-01 00:00:00') AS st,
       IF_NS(-0e0, '>=', 0e0, 'T', 'F') AS ns, IF_NT(1, '<' || x'00' || '>', 2, TIMESTAMP '2026-01-01 00:00:00', NULL) AS nt,
       IF_TS(TIMESTAMP '2026-01-01 00:00:00.5', '=', TIMESTAMP '2026-01-01 00:00:00', 'T', 'F') AS ts,
       IF_TN(NULL, '<>', TIMESTAMP '2026-01-01 00:00:00', 1, 2) AS tn
FROM RDB$DATABASE;
