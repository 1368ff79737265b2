-- psql_drop.sql - removes morvane's nine PSQL functions from the current
-- database, and the exception they raise for a chosen NaN or infinity.

DROP FUNCTION IF_SS;
DROP FUNCTION IF_SN;
DROP FUNCTION IF_ST;
DROP FUNCTION IF_NS;
DROP FUNCTION IF_NN;
DROP FUNCTION IF_NT;
DROP FUNCTION IF_TS;
DROP FUNCTION IF_TN;
DROP FUNCTION IF_TT;
DROP EXCEPTION MORVANE_NOT_FINITE;

COMMIT;
