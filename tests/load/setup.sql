-- setup.sql - the table that the load clients query: 3,000 rows of mixed
-- inputs for all nine functions, NULL in every position, operators inside
-- and outside the tables, non-ASCII bytes and strings of the full length.
CREATE TABLE load_cases (
  id INTEGER NOT NULL PRIMARY KEY,
  op VARCHAR(8) CHARACTER SET NONE,
  ls VARCHAR(8191) CHARACTER SET NONE, rs VARCHAR(8191) CHARACTER SET NONE,
  ln DOUBLE PRECISION, rn DOUBLE PRECISION,
  lt TIMESTAMP, rt TIMESTAMP,
  ts VARCHAR(16) CHARACTER SET NONE, es VARCHAR(16) CHARACTER SET NONE,
  tn DOUBLE PRECISION, en DOUBLE PRECISION,
  tt TIMESTAMP, et TIMESTAMP
);
COMMIT;

SET TERM ^;
CREATE PROCEDURE pick_text (k INTEGER) RETURNS (v VARCHAR(8191) CHARACTER SET NONE) AS
BEGIN
  v = DECODE(k, 0, NULL, 1, '', 2, 'a', 3, 'ab', 4, 'abc', 5, 'b', 6, 'abc ',
                7, x'E9', 8, x'C3A9', 9, 'xx' || x'C3A9' || 'yy', 10, 'aab',
                11, RPAD('', 8191, 'a'), 12, RPAD('', 8190, 'a') || 'b', 13, 'A',
                14, 'ba', 15, x'7F80FF', 'aaab');
  SUSPEND;
END^

CREATE PROCEDURE pick_number (k INTEGER) RETURNS (v DOUBLE PRECISION) AS
BEGIN
  v = DECODE(k, 0, NULL, 1, 0e0, 2, 0e0 * -1e0, 3, 1e0, 4, 2.5e0, 5, -2.5e0,
                6, 1e0 + 2.220446049250313e-16, 7, 1.7976931348623157e308,
                8, -1.7976931348623157e308, 9, 1e-300, 2.5e0);
  SUSPEND;
END^

CREATE PROCEDURE pick_timestamp (k INTEGER) RETURNS (v TIMESTAMP) AS
BEGIN
  v = DECODE(k, 0, NULL, 1, TIMESTAMP '2026-12-20 10:00:12.0000',
                2, TIMESTAMP '2026-12-20 10:00:12.9999', 3, TIMESTAMP '2026-12-20 10:00:13.0000',
                4, TIMESTAMP '1858-11-16 23:59:59.5000', 5, TIMESTAMP '0001-01-01 00:00:00.0000',
                6, TIMESTAMP '9999-12-31 23:59:59.9999', TIMESTAMP '1858-11-17 00:00:00.0000');
  SUSPEND;
END^

EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 3000) DO
  BEGIN
    INSERT INTO load_cases
    VALUES (:i,
            DECODE(MOD(:i, 19), 0, '=', 1, '<>', 2, '<', 3, '>', 4, '<=', 5, '>=', 6, '$',
                   7, '==', 8, '', 9, NULL, 10, ' =', 11, '=<', 12, '$ ', 13, '!=',
                   14, '<' || x'00' || '=', 15, '<>=', 16, x'E289A0', '='),
            (SELECT v FROM pick_text(MOD(:i, 17))), (SELECT v FROM pick_text(MOD(:i / 3, 17))),
            (SELECT v FROM pick_number(MOD(:i, 11))), (SELECT v FROM pick_number(MOD(:i / 5, 11))),
            (SELECT v FROM pick_timestamp(MOD(:i, 8))), (SELECT v FROM pick_timestamp(MOD(:i / 7, 8))),
            IIF(MOD(:i, 5) = 0, NULL, 'then-' || :i), IIF(MOD(:i, 7) = 0, NULL, 'else-' || :i),
            IIF(MOD(:i, 6) = 0, NULL, :i + 0.5e0), IIF(MOD(:i, 4) = 0, NULL, -:i - 0.25e0),
            IIF(MOD(:i, 9) = 0, NULL, DATEADD(:i SECOND TO TIMESTAMP '2000-01-01 00:00:00.1234')),
            IIF(MOD(:i, 10) = 0, NULL, DATEADD(-:i DAY TO TIMESTAMP '1700-01-01 12:00:00')));
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
