-- String conditions: byte order, containment, bytes above 0x7F, and the
-- three result kinds.  'T' marks an operator that holds.

CREATE TABLE cases (
  id    INTEGER NOT NULL,
  shown VARCHAR(24) CHARACTER SET NONE,
  l     VARCHAR(24) CHARACTER SET NONE,
  r     VARCHAR(24) CHARACTER SET NONE
);
INSERT INTO cases VALUES (1, ''''' / ''''', '', '');
INSERT INTO cases VALUES (2, ''''' / ''x''', '', 'x');
INSERT INTO cases VALUES (3, '''x'' / ''''', 'x', '');
INSERT INTO cases VALUES (4, '''abc'' / ''abc''', 'abc', 'abc');
INSERT INTO cases VALUES (5, '''abc'' / ''abcd''', 'abc', 'abcd');
INSERT INTO cases VALUES (6, '''abc'' / ''abc ''', 'abc', 'abc ');
INSERT INTO cases VALUES (7, '''B'' / ''a''', 'B', 'a');
INSERT INTO cases VALUES (8, '''a'' / ''A''', 'a', 'A');
INSERT INTO cases VALUES (9, '''10'' / ''9''', '10', '9');
INSERT INTO cases VALUES (10, 'x''E9'' / ''z''', x'E9', 'z');
INSERT INTO cases VALUES (11, 'x''7F'' / x''80''', x'7F', x'80');
INSERT INTO cases VALUES (12, 'x''C3A9'' / x''61C3A962''', x'C3A9', x'61C3A962');
INSERT INTO cases VALUES (13, '''cd'' / ''abcd''', 'cd', 'abcd');
INSERT INTO cases VALUES (14, '''abcd'' / ''cd''', 'abcd', 'cd');
INSERT INTO cases VALUES (15, '''aab'' / ''aaab''', 'aab', 'aaab');
INSERT INTO cases VALUES (16, '''AB'' / ''xaby''', 'AB', 'xaby');
INSERT INTO cases VALUES (17, '''gmbh'' / ''Brandt GmbH''', 'gmbh', 'Brandt GmbH');
COMMIT;

SELECT id, shown,
       CAST(IF_SS(l, '=',  r, 'T', '.') AS CHAR(1)) AS "=",
       CAST(IF_SS(l, '<>', r, 'T', '.') AS CHAR(1)) AS "<>",
       CAST(IF_SS(l, '<',  r, 'T', '.') AS CHAR(1)) AS "<",
       CAST(IF_SS(l, '>',  r, 'T', '.') AS CHAR(1)) AS ">",
       CAST(IF_SS(l, '<=', r, 'T', '.') AS CHAR(1)) AS "<=",
       CAST(IF_SS(l, '>=', r, 'T', '.') AS CHAR(1)) AS ">=",
       CAST(IF_SS(l, '$',  r, 'T', '.') AS CHAR(1)) AS "$"
FROM cases ORDER BY id;

-- IF_SN and IF_ST answer as IF_SS does, for every case and operator (the
-- fixture's table ops).
SELECT COUNT(*) AS pairs,
       SUM(IIF(IF_SN(c.l, o.op, c.r, 1e0, 0e0) = IIF(IF_SS(c.l, o.op, c.r, 'T', '.') = 'T', 1, 0), 0, 1)) AS sn_disagrees,
       SUM(IIF(IF_ST(c.l, o.op, c.r, TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00')
               = IIF(IF_SS(c.l, o.op, c.r, 'T', '.') = 'T', TIMESTAMP '2001-01-01 00:00:00', TIMESTAMP '2002-02-02 00:00:00'), 0, 1)) AS st_disagrees
FROM cases c CROSS JOIN ops o;

-- The chosen value comes back as it was given, non-ASCII bytes included.
SELECT IF_SS('a', '<', 'b', 'caf' || x'C3A9', 'no') = 'caf' || x'C3A9' AS same_bytes,
       IF_SN('a', '<', 'b', 2.5e0, 7e0) AS sn_then,
       IF_SN('b', '<', 'a', 2.5e0, 7e0) AS sn_else,
       IF_ST('x', '$', 'axb', TIMESTAMP '2026-12-20 10:11:12.3456', NULL) AS st_then
FROM RDB$DATABASE;

-- A CHAR value keeps its trailing blanks; a VARCHAR one does not have them.
SELECT CAST(IF_SS(CAST('abc' AS CHAR(5)), '=', 'abc', 'T', '.') AS CHAR(1)) AS char_equal,
       CAST(IF_SS(CAST('abc' AS VARCHAR(5)), '=', 'abc', 'T', '.') AS CHAR(1)) AS varchar_equal,
       CAST(IF_SS(TRIM(CAST('abc' AS CHAR(5))), '=', 'abc', 'T', '.') AS CHAR(1)) AS trimmed_equal
FROM RDB$DATABASE;

-- Numbers passed as strings arrive as their text: '10' < '9'.
SELECT CAST(IF_SS(10, '<', 9, 'T', '.') AS CHAR(1)) AS text_order FROM RDB$DATABASE;
