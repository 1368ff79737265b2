-- declare.sql - declares morvane's nine conditional functions in the current
-- database.  The server must find the module: morvane.so (Linux) or
-- morvane.dll (Windows) in a folder that UdfAccess in firebird.conf allows,
-- e.g. UdfAccess = Restrict UDF.
--
-- Every by-reference argument carries the NULL keyword, so SQL NULL reaches
-- the module as a null pointer: a NULL string reads as empty, a NULL number
-- or timestamp operand makes the condition false, a chosen NULL string or
-- timestamp comes back as NULL and a chosen NULL number as 0.
--
-- Strings are CSTRING(8191) CHARACTER SET NONE: the bytes pass unchanged, and
-- a longer value fails with "string right truncation" before the call.  The
-- operator is CSTRING(255).  No result is declared FREE_IT: the module hands
-- back the caller's own argument.
--
-- Firebird 6.0 dies in any call of a legacy external function, before the
-- module is entered, and in a restore (gbak -c without -i) that builds an
-- index through one: there this script refuses, declaring nothing, and
-- udr_declare.sql, beside it, declares the same nine functions on the UDR
-- module.

-- The one place that says which engines those are (6.0, and, to be safe,
-- any later one).
SET BAIL ON;
SET TERM ^ ;
EXECUTE BLOCK RETURNS (refused VARCHAR(78)) AS
BEGIN
  IF (CAST(LEFT(RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'),
                POSITION('.' IN RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION')) - 1) AS INTEGER) >= 6) THEN
  BEGIN
    refused = 'refused: this engine dies in any legacy function call: use udr_declare.sql';
    SUSPEND;
    refused = RDB$GET_CONTEXT('SYSTEM', 'declare.sql stopped (see above): nothing was declared');
  END
END^
SET TERM ; ^
SET BAIL OFF;

-- IF_SS: string condition, string result.  IF_SS('cd', '$', 'abcd', 'inside', 'outside') gives 'inside'.
DECLARE EXTERNAL FUNCTION IF_SS
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(255) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL,
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL
  RETURNS CSTRING(8191) CHARACTER SET NONE
  ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';

-- IF_SN: string condition, numeric result.  IF_SN(name, '=', 'admin', 1e0, 0e0) gives 1 for the row of 'admin'.
DECLARE EXTERNAL FUNCTION IF_SN
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(255) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL,
  DOUBLE PRECISION NULL, DOUBLE PRECISION NULL
  RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IF_SN' MODULE_NAME 'morvane';

-- IF_ST: string condition, timestamp result.  IF_ST(status, '=', 'open', due_at, closed_at) gives due_at for open rows.
DECLARE EXTERNAL FUNCTION IF_ST
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(255) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL,
  TIMESTAMP NULL, TIMESTAMP NULL
  RETURNS TIMESTAMP
  ENTRY_POINT 'IF_ST' MODULE_NAME 'morvane';

-- IF_NS: numeric condition, string result.  IF_NS(price, '>', 100e0, 'dear', 'cheap').
DECLARE EXTERNAL FUNCTION IF_NS
  DOUBLE PRECISION NULL, CSTRING(255) CHARACTER SET NONE NULL, DOUBLE PRECISION NULL,
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL
  RETURNS CSTRING(8191) CHARACTER SET NONE
  ENTRY_POINT 'IF_NS' MODULE_NAME 'morvane';

-- IF_NN: numeric condition, numeric result.  IF_NN(price, '>', 100e0, 100e0, price) caps a price at 100.
DECLARE EXTERNAL FUNCTION IF_NN
  DOUBLE PRECISION NULL, CSTRING(255) CHARACTER SET NONE NULL, DOUBLE PRECISION NULL,
  DOUBLE PRECISION NULL, DOUBLE PRECISION NULL
  RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IF_NN' MODULE_NAME 'morvane';

-- IF_NT: numeric condition, timestamp result.  IF_NT(amount, '<', 0e0, refunded_at, paid_at).
DECLARE EXTERNAL FUNCTION IF_NT
  DOUBLE PRECISION NULL, CSTRING(255) CHARACTER SET NONE NULL, DOUBLE PRECISION NULL,
  TIMESTAMP NULL, TIMESTAMP NULL
  RETURNS TIMESTAMP
  ENTRY_POINT 'IF_NT' MODULE_NAME 'morvane';

-- IF_TS: timestamp condition, string result.  IF_TS(delivered_at, '<=', due_at, 'on time', 'late').
DECLARE EXTERNAL FUNCTION IF_TS
  TIMESTAMP NULL, CSTRING(255) CHARACTER SET NONE NULL, TIMESTAMP NULL,
  CSTRING(8191) CHARACTER SET NONE NULL, CSTRING(8191) CHARACTER SET NONE NULL
  RETURNS CSTRING(8191) CHARACTER SET NONE
  ENTRY_POINT 'IF_TS' MODULE_NAME 'morvane';

-- IF_TN: timestamp condition, numeric result.  IF_TN(delivered_at, '>', due_at, penalty, 0e0).
DECLARE EXTERNAL FUNCTION IF_TN
  TIMESTAMP NULL, CSTRING(255) CHARACTER SET NONE NULL, TIMESTAMP NULL,
  DOUBLE PRECISION NULL, DOUBLE PRECISION NULL
  RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IF_TN' MODULE_NAME 'morvane';

-- IF_TT: timestamp condition, timestamp result.  IF_TT(a, '<', b, a, b) gives the earlier of a and b, to the second.
DECLARE EXTERNAL FUNCTION IF_TT
  TIMESTAMP NULL, CSTRING(255) CHARACTER SET NONE NULL, TIMESTAMP NULL,
  TIMESTAMP NULL, TIMESTAMP NULL
  RETURNS TIMESTAMP
  ENTRY_POINT 'IF_TT' MODULE_NAME 'morvane';

COMMIT;

-- Smoke test:
--   SELECT IF_SS('cd', '$', 'abcd', 'yes', 'no') FROM RDB$DATABASE;  -- yes
--   SELECT IF_NN(2e0, '<', 1e0, 1e0, 0e0) FROM RDB$DATABASE;        -- 0
