-- declarations.sql - the UDR module serves each declaration as it stands:
-- any VARCHAR width and character set, the NULL conventions of the legacy
-- declarations it replaces, and a clear error, when it is declared, for what
-- it cannot serve.

-- Narrow and wide declarations of the same entry point.
CREATE FUNCTION SS_10 (l VARCHAR(10) CHARACTER SET NONE, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(10) CHARACTER SET NONE, t VARCHAR(10) CHARACTER SET NONE, e VARCHAR(10) CHARACTER SET NONE)
  RETURNS VARCHAR(4) CHARACTER SET NONE EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION SS_WIDE (l VARCHAR(32765) CHARACTER SET NONE, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(32765) CHARACTER SET NONE, t VARCHAR(32765) CHARACTER SET NONE, e VARCHAR(32765) CHARACTER SET NONE)
  RETURNS VARCHAR(32765) CHARACTER SET NONE EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION SN_UTF8 (l VARCHAR(100) CHARACTER SET UTF8, op VARCHAR(2) CHARACTER SET UTF8,
  r VARCHAR(100) CHARACTER SET UTF8, t DOUBLE PRECISION, e DOUBLE PRECISION)
  RETURNS DOUBLE PRECISION EXTERNAL NAME 'morvane_udr!IF_SN' ENGINE UDR;
-- The conventions of legacy declarations: V without NULL, N with it.
CREATE FUNCTION SS_VALUES (l VARCHAR(10), op VARCHAR(2), r VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS!legacy:VVVVV' ENGINE UDR;
CREATE FUNCTION NN_MIXED (l DOUBLE PRECISION, op VARCHAR(2), r DOUBLE PRECISION, t DOUBLE PRECISION,
  e DOUBLE PRECISION) RETURNS DOUBLE PRECISION EXTERNAL NAME 'morvane_udr!IF_NN!legacy:VVNNV' ENGINE UDR;
CREATE FUNCTION TT_POINTERS (l TIMESTAMP, op VARCHAR(2), r TIMESTAMP, t TIMESTAMP, e TIMESTAMP)
  RETURNS TIMESTAMP EXTERNAL NAME 'morvane_udr!IF_TT!legacy:NNNNV' ENGINE UDR;
-- Character sets: NONE and OCTETS go with any; a legacy declaration takes
-- the bytes as given, as the legacy module did.
CREATE FUNCTION SS_NONE_RESULT (l VARCHAR(10) CHARACTER SET UTF8, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(10) CHARACTER SET UTF8, t VARCHAR(10) CHARACTER SET UTF8, e VARCHAR(10) CHARACTER SET UTF8)
  RETURNS VARCHAR(40) CHARACTER SET NONE EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION SS_OCTETS (l VARCHAR(10) CHARACTER SET OCTETS, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(10) CHARACTER SET OCTETS, t VARCHAR(10) CHARACTER SET OCTETS, e VARCHAR(10) CHARACTER SET OCTETS)
  RETURNS VARCHAR(10) CHARACTER SET OCTETS EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
CREATE FUNCTION SS_LEGACY_OCTETS (l VARCHAR(10) CHARACTER SET OCTETS, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(10) CHARACTER SET OCTETS, t VARCHAR(10) CHARACTER SET OCTETS, e VARCHAR(10) CHARACTER SET OCTETS)
  RETURNS VARCHAR(10) CHARACTER SET OCTETS EXTERNAL NAME 'morvane_udr!IF_SS!legacy:NNNNN' ENGINE UDR;
CREATE FUNCTION SS_LEGACY_MIXED (l VARCHAR(10) CHARACTER SET UTF8, op VARCHAR(2) CHARACTER SET NONE,
  r VARCHAR(10) CHARACTER SET WIN1252, t VARCHAR(10) CHARACTER SET UTF8, e VARCHAR(10) CHARACTER SET UTF8)
  RETURNS VARCHAR(40) CHARACTER SET NONE EXTERNAL NAME 'morvane_udr!IF_SS!legacy:NNNNN' ENGINE UDR;
COMMIT;

-- Declarations it cannot serve are refused when they are declared, in a
-- package and under a quoted name as well; the connection's own work goes
-- on and commits after each refusal.
CREATE TABLE WORK_DONE (STEP VARCHAR(30));
COMMIT;
INSERT INTO WORK_DONE VALUES ('before wrong type');
CREATE FUNCTION SS_BAD_TYPE (l VARCHAR(10), op VARCHAR(2), r VARCHAR(10), t VARCHAR(10), e INTEGER)
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
COMMIT;
INSERT INTO WORK_DONE VALUES ('before wrong count');
CREATE FUNCTION "ss four" (l VARCHAR(10), op VARCHAR(2), r VARCHAR(10), t VARCHAR(10))
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
COMMIT;
INSERT INTO WORK_DONE VALUES ('before bad option');
CREATE FUNCTION SS_BAD_OPTION (l VARCHAR(10), op VARCHAR(2), r VARCHAR(10), t VARCHAR(10), e VARCHAR(10))
  RETURNS VARCHAR(10) EXTERNAL NAME 'morvane_udr!IF_SS!legacy:NN' ENGINE UDR;
COMMIT;
INSERT INTO WORK_DONE VALUES ('before mixed result');
CREATE FUNCTION SS_MIXED_RESULT (l VARCHAR(10) CHARACTER SET UTF8, op VARCHAR(2),
  r VARCHAR(10) CHARACTER SET UTF8, t VARCHAR(10) CHARACTER SET UTF8, e VARCHAR(10) CHARACTER SET UTF8)
  RETURNS VARCHAR(10) CHARACTER SET WIN1252 EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
COMMIT;
INSERT INTO WORK_DONE VALUES ('before mixed operands');
CREATE FUNCTION SN_MIXED_OPERANDS (l VARCHAR(10) CHARACTER SET WIN1252, op VARCHAR(2),
  r VARCHAR(10) CHARACTER SET UTF8, t DOUBLE PRECISION, e DOUBLE PRECISION)
  RETURNS DOUBLE PRECISION EXTERNAL NAME 'morvane_udr!IF_SN' ENGINE UDR;
COMMIT;
SET TERM ^;
CREATE PACKAGE BAD_PACKAGE AS
BEGIN
  FUNCTION TS (l TIMESTAMP, op VARCHAR(2), r TIMESTAMP, t VARCHAR(10), e VARCHAR(10)) RETURNS DOUBLE PRECISION;
END^
CREATE PACKAGE BODY BAD_PACKAGE AS
BEGIN
  FUNCTION TS (l TIMESTAMP, op VARCHAR(2), r TIMESTAMP, t VARCHAR(10), e VARCHAR(10)) RETURNS DOUBLE PRECISION
    EXTERNAL NAME 'morvane_udr!IF_TS' ENGINE UDR;
END^
SET TERM ;^
COMMIT;
INSERT INTO WORK_DONE VALUES ('after the package');
COMMIT;
ROLLBACK;
SELECT LIST(STEP, ', ') AS committed FROM WORK_DONE;
SELECT COUNT(*) AS refused_declarations_left FROM RDB$FUNCTIONS
WHERE RDB$FUNCTION_NAME IN ('SS_BAD_TYPE', 'ss four', 'SS_BAD_OPTION', 'SS_MIXED_RESULT', 'SN_MIXED_OPERANDS')
   OR RDB$PACKAGE_NAME = 'BAD_PACKAGE';
COMMIT;
SET LIST ON;

-- Widths: values up to the declared width pass, a longer one is refused
-- before the call, a chosen value longer than the result is refused.
SELECT SS_10('abc', '<', 'abd', 'yes', 'no') AS narrow FROM RDB$DATABASE;
SELECT SS_10('abcdefghijk', '<', 'abd', 'yes', 'no') AS narrow_too_long FROM RDB$DATABASE;
SELECT SS_10('abc', '<', 'abd', 'longer', 'no') AS narrow_result_too_long FROM RDB$DATABASE;
SELECT CHAR_LENGTH(SS_WIDE(LPAD('', 32765, 'a'), '<', LPAD('', 32765, 'a') || '', LPAD('b', 32765, 'b'), 'no')) AS wide_equal_is_not_less,
       CHAR_LENGTH(SS_WIDE(LPAD('x', 32765, 'a'), '>', LPAD('', 32765, 'a'), LPAD('', 32765, 'c'), 'no')) AS wide_last_byte_decides,
       SS_WIDE('aab', '$', LPAD('', 30000, 'a') || 'b', 'found', 'not found') AS wide_contains
FROM RDB$DATABASE;
-- UTF8: bytes compared as they are; 'é' (C3 A9) is greater than 'z'.
SELECT SN_UTF8('é', '>', 'z', 1, 0) AS utf8_bytes, SN_UTF8('ü', '$', 'Grüße', 1, 0) AS utf8_contains FROM RDB$DATABASE;

-- NULL as legacy declarations saw it.
SELECT SS_VALUES(NULL, '=', '', 'empty', 'else') AS null_string_reads_empty,
       SS_VALUES('a', '=', 'a', NULL, 'else') AS chosen_null_string_is_empty,
       NN_MIXED(NULL, '=', 0, 1, 2) AS null_left_reads_zero,
       NN_MIXED(1, '=', NULL, 1, 2) AS null_right_makes_false,
       NN_MIXED(1, '=', 1, NULL, 2) AS chosen_null_number_is_zero,
       TT_POINTERS(NULL, '=', NULL, TIMESTAMP '2026-01-01 00:00:00', NULL) AS null_operands_make_false,
       TT_POINTERS(TIMESTAMP '2026-01-01 00:00:00', '<', TIMESTAMP '2026-01-02 00:00:00', NULL, NULL) AS chosen_null_pointer_is_null,
       TT_POINTERS(TIMESTAMP '2026-01-02 00:00:00', '<', TIMESTAMP '2026-01-01 00:00:00', NULL, NULL) AS chosen_null_value_is_1858
FROM RDB$DATABASE;
-- Legacy results were C strings: they end at the first NUL.
SELECT OCTET_LENGTH(SS_VALUES('a', '=', 'a', 'x' || ASCII_CHAR(0) || 'y', 'n')) AS legacy_result_ends_at_nul,
       OCTET_LENGTH(SS_10('a', '=', 'a', 'x' || ASCII_CHAR(0) || 'y', 'n')) AS sql_result_whole
FROM RDB$DATABASE;

-- Character sets.  OCTETS values of a declaration without legacy rules are
-- compared and handed back whole, zero bytes and all; a legacy one ends at
-- its first zero byte, as a C string did.
SELECT SS_NONE_RESULT('é', '=', 'é', 'café', 'no') AS utf8_into_none,
       CAST(SS_OCTETS(x'00AA', '=', x'00BB', 'same', 'differ') AS VARCHAR(10) CHARACTER SET NONE) AS octets_whole,
       CAST(SS_OCTETS(x'AA00BB', '$', x'AA00CC', 'inside', 'not inside') AS VARCHAR(10) CHARACTER SET NONE) AS octets_contains_whole,
       CAST(SS_OCTETS(x'AA00', '$', x'BBAA00CC', 'inside', 'not inside') AS VARCHAR(10) CHARACTER SET NONE) AS octets_contains_zero,
       OCTET_LENGTH(SS_OCTETS('a', '=', 'a', x'410042', 'n')) AS octets_result_whole,
       CAST(SS_LEGACY_OCTETS(x'00AA', '=', x'00BB', 'same', 'differ') AS VARCHAR(10) CHARACTER SET NONE) AS legacy_octets_end_at_zero,
       SS_LEGACY_MIXED('a', '=', 'a', 'é', 'no') AS legacy_mixed_bytes_as_given
FROM RDB$DATABASE;
