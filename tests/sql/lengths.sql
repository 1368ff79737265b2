-- Strings at and past the declared CSTRING(8191) length: values up to 8191
-- bytes pass whole, and the engine refuses a longer one before the call.
SET LIST ON;

CREATE TABLE t (long_a VARCHAR(8191) CHARACTER SET NONE, long_b VARCHAR(8191) CHARACTER SET NONE,
                too_long VARCHAR(8192) CHARACTER SET NONE);
INSERT INTO t VALUES (RPAD('', 8191, 'a'), RPAD('', 8190, 'a') || 'b', RPAD('', 8192, 'a'));
COMMIT;

-- Long values differing only in the last byte, and containment at the end.
SELECT CHAR_LENGTH(long_a) AS a_length,
       CAST(IF_SS(long_a, '=', long_a, 'T', 'f') AS VARCHAR(1)) AS a_equals_a,
       CAST(IF_SS(long_a, '<', long_b, 'T', 'f') AS VARCHAR(1)) AS a_less_than_b,
       CAST(IF_SS(RPAD('', 4000, 'a') || 'b', '$', long_b, 'T', 'f') AS VARCHAR(1)) AS tail_in_b,
       CAST(IF_SS(RPAD('', 4000, 'a') || 'b', '$', long_a, 'T', 'f') AS VARCHAR(1)) AS tail_in_a
FROM t;

-- A result of the full declared length comes back whole.
SELECT CHAR_LENGTH(IF_SS('x', '=', 'x', long_b, '')) AS then_length,
       IIF(IF_SS('x', '=', 'x', long_b, '') = long_b, 'same', 'different') AS then_value
FROM t;

-- Non-ASCII bytes up to the declared length.
SELECT OCTET_LENGTH(IF_SS(x'FF', '<', RPAD('', 8191, x'FF'), RPAD('', 8191, x'C3'), 'f')) AS bytes_back
FROM RDB$DATABASE;

-- One byte past the declared length: refused by the engine, in any position.
SELECT IF_SS(too_long, '=', 'a', 'T', 'f') AS too_long_left FROM t;
SELECT IF_SS('a', '=', too_long, 'T', 'f') AS too_long_right FROM t;
SELECT IF_SS('a', '=', 'a', too_long, 'f') AS too_long_then FROM t;
