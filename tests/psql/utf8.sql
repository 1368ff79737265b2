-- utf8.sql - psql_declare.sql with MORVANE_WIDTH 100 and MORVANE_CHARSET
-- UTF8: UTF8 bytes compared as they are, up to a NUL, as the UDR module
-- declared the same way answers, for every pairing; 101 characters are
-- refused.
CREATE FUNCTION U_SS (l VARCHAR(100) CHARACTER SET UTF8, op VARCHAR(255) CHARACTER SET NONE, r VARCHAR(100) CHARACTER SET UTF8,
  t VARCHAR(100) CHARACTER SET UTF8, e VARCHAR(100) CHARACTER SET UTF8) RETURNS VARCHAR(100) CHARACTER SET UTF8
  EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE TABLE strings (s VARCHAR(100) CHARACTER SET UTF8);
COMMIT;
INSERT INTO strings VALUES (NULL);
INSERT INTO strings VALUES ('');
INSERT INTO strings VALUES ('z');
INSERT INTO strings VALUES ('é');
INSERT INTO strings VALUES ('e');
INSERT INTO strings VALUES ('ü');
INSERT INTO strings VALUES ('Grüße');
INSERT INTO strings VALUES ('Grü');
INSERT INTO strings VALUES ('€');
INSERT INTO strings VALUES ('é' || ASCII_CHAR(0) || 'x');
INSERT INTO strings VALUES ('é' || ASCII_CHAR(0) || 'y');
INSERT INTO strings VALUES (RPAD(_UTF8 '', 100, _UTF8 'ü'));
COMMIT;
SET LIST ON;
SELECT COUNT(*) AS calls,
       SUM(IIF(IF_SS(l.s, o.op, r.s, l.s, r.s) IS DISTINCT FROM U_SS(l.s, o.op, r.s, l.s, r.s), 1, 0)) AS differ
FROM strings l CROSS JOIN ops o CROSS JOIN strings r;
SELECT IF_SS('é', '>', 'z', 'T', 'F') AS utf8_bytes, IF_SS('ü', '$', 'Grüße', 'T', 'F') AS utf8_contains,
       CHAR_LENGTH(IF_SS('a', '=', 'a', RPAD(_UTF8 '', 100, _UTF8 'ü'), '')) AS result_characters
FROM RDB$DATABASE;
SELECT IF_SS(RPAD(_UTF8 '', 101, _UTF8 'ü'), '=', 'a', 'T', 'F') AS too_many_characters FROM RDB$DATABASE;
