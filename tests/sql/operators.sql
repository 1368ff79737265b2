-- Operators outside the tables, for each of the nine: the condition is
-- false and the else-value comes back, whatever the values.  "$" holds
-- for strings only.  An operator longer than the declared CSTRING(255)
-- is refused by the engine before the call.
CREATE TABLE foreign_ops (op VARCHAR(8) CHARACTER SET NONE);
INSERT INTO foreign_ops VALUES ('==');
INSERT INTO foreign_ops VALUES ('!=');
INSERT INTO foreign_ops VALUES ('=<');
INSERT INTO foreign_ops VALUES ('=>');
INSERT INTO foreign_ops VALUES ('$$');
INSERT INTO foreign_ops VALUES ('');
INSERT INTO foreign_ops VALUES (' =');
INSERT INTO foreign_ops VALUES ('= ');
INSERT INTO foreign_ops VALUES (' $');
INSERT INTO foreign_ops VALUES ('$ ');
INSERT INTO foreign_ops VALUES ('<>=');
INSERT INTO foreign_ops VALUES ('EQ');
INSERT INTO foreign_ops VALUES ('lt');
INSERT INTO foreign_ops VALUES (x'E289A0');
COMMIT;

-- Values for which every table operator but "$" would hold in some form.
SET LIST ON;
SELECT COUNT(*) AS foreign_ops,
       SUM(IIF(IF_SS('a', op, 'a', 'T', 'f') = 'f' AND IF_SS('a', op, 'b', 'T', 'f') = 'f'
               AND IF_SS('a', op, 'xay', 'T', 'f') = 'f', 1, 0)) AS ss_else,
       SUM(IIF(IF_SN('a', op, 'a', 1e0, 0e0) = 0 AND IF_SN('b', op, 'a', 1e0, 0e0) = 0, 1, 0)) AS sn_else,
       SUM(IIF(IF_ST('a', op, 'a', CURRENT_DATE, DATE '2000-01-01') = DATE '2000-01-01', 1, 0)) AS st_else,
       SUM(IIF(IF_NS(1e0, op, 1e0, 'T', 'f') = 'f' AND IF_NS(1e0, op, 2e0, 'T', 'f') = 'f', 1, 0)) AS ns_else,
       SUM(IIF(IF_NN(1e0, op, 1e0, 1e0, 0e0) = 0 AND IF_NN(2e0, op, 1e0, 1e0, 0e0) = 0, 1, 0)) AS nn_else,
       SUM(IIF(IF_NT(1e0, op, 1e0, CURRENT_DATE, DATE '2000-01-01') = DATE '2000-01-01', 1, 0)) AS nt_else,
       SUM(IIF(IF_TS(DATE '2000-01-01', op, DATE '2000-01-01', 'T', 'f') = 'f', 1, 0)) AS ts_else,
       SUM(IIF(IF_TN(DATE '2000-01-01', op, DATE '2000-01-02', 1e0, 0e0) = 0, 1, 0)) AS tn_else,
       SUM(IIF(IF_TT(DATE '2000-01-01', op, DATE '2000-01-01', CURRENT_DATE, DATE '2000-01-01') = DATE '2000-01-01', 1, 0)) AS tt_else
FROM foreign_ops;

-- "$" is a string operator only.
SELECT CAST(IF_SS('a', '$', 'cat', 'T', 'f') AS VARCHAR(1)) AS ss_contains,
       CAST(IF_NS(1e0, '$', 1e0, 'T', 'f') AS VARCHAR(1)) AS ns_contains,
       CAST(IF_TS(DATE '2000-01-01', '$', DATE '2000-01-01', 'T', 'f') AS VARCHAR(1)) AS ts_contains
FROM RDB$DATABASE;

-- The longest operator text the declaration takes, and one byte more.
SELECT CAST(IF_SS('a', RPAD('=', 255, ' '), 'a', 'T', 'f') AS VARCHAR(1)) AS op_255 FROM RDB$DATABASE;
SELECT CAST(IF_SS('a', RPAD('=', 255, 'x'), 'a', 'T', 'f') AS VARCHAR(1)) AS op_255_text FROM RDB$DATABASE;
SELECT CAST(IF_SS('a', RPAD('=', 256, 'x'), 'a', 'T', 'f') AS VARCHAR(1)) AS op_256 FROM RDB$DATABASE;

-- The operator ends at its first NUL byte: '<' followed by NUL and '=' is '<'.
SELECT CAST(IF_SS('a', '<' || x'00' || '=', 'b', 'T', 'f') AS VARCHAR(1)) AS op_less_nul,
       CAST(IF_NS(1e0, '=' || x'00' || '=', 1e0, 'T', 'f') AS VARCHAR(1)) AS op_equal_nul
FROM RDB$DATABASE;
