-- octets.sql - psql_declare.sql with MORVANE_WIDTH 10 and MORVANE_CHARSET
-- OCTETS: NUL is a byte like any other, and a value that the padding makes
-- equal to a longer one is the shorter: every pairing must answer as the
-- UDR module declared the same way, and an 11-byte value is refused.
CREATE FUNCTION U_SS (l VARCHAR(10) CHARACTER SET OCTETS, op VARCHAR(255) CHARACTER SET NONE, r VARCHAR(10) CHARACTER SET OCTETS,
  t VARCHAR(10) CHARACTER SET OCTETS, e VARCHAR(10) CHARACTER SET OCTETS) RETURNS VARCHAR(10) CHARACTER SET OCTETS
  EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE TABLE strings (s VARCHAR(10) CHARACTER SET OCTETS);
COMMIT;
INSERT INTO strings VALUES (NULL);
INSERT INTO strings VALUES (x'');
INSERT INTO strings VALUES (x'00');
INSERT INTO strings VALUES (x'0000');
INSERT INTO strings VALUES (x'41');
INSERT INTO strings VALUES (x'4100');
INSERT INTO strings VALUES (x'410042');
INSERT INTO strings VALUES (x'410043');
INSERT INTO strings VALUES (x'4120');
INSERT INTO strings VALUES (x'42');
INSERT INTO strings VALUES (x'FF00');
INSERT INTO strings VALUES (x'00FF');
COMMIT;
SET LIST ON;
SELECT COUNT(*) AS calls,
       SUM(IIF(IF_SS(l.s, o.op, r.s, l.s, r.s) IS DISTINCT FROM U_SS(l.s, o.op, r.s, l.s, r.s), 1, 0)) AS differ
FROM strings l CROSS JOIN ops o CROSS JOIN strings r;
SELECT CAST(IF_SS(x'41', '<', x'4100', 'T', 'F') AS VARCHAR(1) CHARACTER SET NONE) AS shorter_is_less,
       CAST(IF_SS(x'4100', '=', x'41', 'T', 'F') AS VARCHAR(1) CHARACTER SET NONE) AS trailing_zero_counts,
       CAST(IF_SS(x'0042', '$', x'41004243', 'T', 'F') AS VARCHAR(1) CHARACTER SET NONE) AS zero_inside_found,
       OCTET_LENGTH(IF_SS(x'41', '=', x'41', x'00410000', x'')) AS result_whole
FROM RDB$DATABASE;
SELECT IF_SS(x'4142434445464748494A4B', '=', x'41', x'', x'') AS eleven_bytes FROM RDB$DATABASE;
