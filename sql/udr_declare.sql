-- udr_declare.sql - declares morvane's nine conditional functions in the
-- current database through the UDR engine, for servers where legacy external
-- functions are off (UdfAccess = None).  The server must find the module:
-- libmorvane_udr.so in the folder that the UDR_config section of
-- plugins.conf names (by default the plugins/udr folder of Firebird).
--
-- The names and argument orders are those of declare.sql, and so are the
-- answers wherever no argument is NULL.  NULL is a real NULL here: a NULL
-- left or right value or operator makes the condition false, and a chosen
-- NULL value comes back as NULL, for numeric results too.  That is not how
-- the legacy declarations answer (there a NULL string reads as '' and a
-- chosen NULL number is 0), so this script is for a database without the
-- functions: a database that has the legacy declarations switches with
-- switch_to_udr.sql, which keeps its NULL answers, not with drop.sql and
-- this script.
--
-- Strings are VARCHAR(8191) CHARACTER SET NONE: the bytes pass unchanged
-- (comparison is byte by byte), compared up to their first NUL byte.  The
-- operator is VARCHAR(255).

CREATE FUNCTION IF_SS (
  left_value VARCHAR(8191) CHARACTER SET NONE, op VARCHAR(255) CHARACTER SET NONE, right_value VARCHAR(8191) CHARACTER SET NONE,
  then_value VARCHAR(8191) CHARACTER SET NONE, else_value VARCHAR(8191) CHARACTER SET NONE)
  RETURNS VARCHAR(8191) CHARACTER SET NONE
  EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;

CREATE FUNCTION IF_SN (
  left_value VARCHAR(8191) CHARACTER SET NONE, op VARCHAR(255) CHARACTER SET NONE, right_value VARCHAR(8191) CHARACTER SET NONE,
  then_value DOUBLE PRECISION, else_value DOUBLE PRECISION)
  RETURNS DOUBLE PRECISION
  EXTERNAL NAME 'morvane_udr!IF_SN' ENGINE UDR;

CREATE FUNCTION IF_ST (
  left_value VARCHAR(8191) CHARACTER SET NONE, op VARCHAR(255) CHARACTER SET NONE, right_value VARCHAR(8191) CHARACTER SET NONE,
  then_value TIMESTAMP, else_value TIMESTAMP)
  RETURNS TIMESTAMP
  EXTERNAL NAME 'morvane_udr!IF_ST' ENGINE UDR;

CREATE FUNCTION IF_NS (
  left_value DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, right_value DOUBLE PRECISION,
  then_value VARCHAR(8191) CHARACTER SET NONE, else_value VARCHAR(8191) CHARACTER SET NONE)
  RETURNS VARCHAR(8191) CHARACTER SET NONE
  EXTERNAL NAME 'morvane_udr!IF_NS' ENGINE UDR;

CREATE FUNCTION IF_NN (
  left_value DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, right_value DOUBLE PRECISION,
  then_value DOUBLE PRECISION, else_value DOUBLE PRECISION)
  RETURNS DOUBLE PRECISION
  EXTERNAL NAME 'morvane_udr!IF_NN' ENGINE UDR;

CREATE FUNCTION IF_NT (
  left_value DOUBLE PRECISION, op VARCHAR(255) CHARACTER SET NONE, right_value DOUBLE PRECISION,
  then_value TIMESTAMP, else_value TIMESTAMP)
  RETURNS TIMESTAMP
  EXTERNAL NAME 'morvane_udr!IF_NT' ENGINE UDR;

CREATE FUNCTION IF_TS (
  left_value TIMESTAMP, op VARCHAR(255) CHARACTER SET NONE, right_value TIMESTAMP,
  then_value VARCHAR(8191) CHARACTER SET NONE, else_value VARCHAR(8191) CHARACTER SET NONE)
  RETURNS VARCHAR(8191) CHARACTER SET NONE
  EXTERNAL NAME 'morvane_udr!IF_TS' ENGINE UDR;

CREATE FUNCTION IF_TN (
  left_value TIMESTAMP, op VARCHAR(255) CHARACTER SET NONE, right_value TIMESTAMP,
  then_value DOUBLE PRECISION, else_value DOUBLE PRECISION)
  RETURNS DOUBLE PRECISION
  EXTERNAL NAME 'morvane_udr!IF_TN' ENGINE UDR;

CREATE FUNCTION IF_TT (
  left_value TIMESTAMP, op VARCHAR(255) CHARACTER SET NONE, right_value TIMESTAMP,
  then_value TIMESTAMP, else_value TIMESTAMP)
  RETURNS TIMESTAMP
  EXTERNAL NAME 'morvane_udr!IF_TT' ENGINE UDR;

COMMIT;
