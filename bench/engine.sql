-- engine.sql - one million rows through the engine: the same condition as
-- morvane's legacy function, as its UDR function, as a legacy function that
-- does nothing (the engine's own floor for such a call), and in Firebird's
-- own SQL.  Each query runs three times; the fastest counts.
CREATE TABLE k (i INTEGER NOT NULL);
SET TERM ^;
EXECUTE BLOCK AS DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 1000) DO BEGIN INSERT INTO k VALUES (:i); i = i + 1; END
END^
SET TERM ;^
COMMIT;
CREATE VIEW rows1m (x, y, s) AS
  SELECT CAST(a.i AS DOUBLE PRECISION), CAST(b.i AS DOUBLE PRECISION),
         CAST('row-' || a.i || '-' || b.i AS VARCHAR(20) CHARACTER SET NONE)
  FROM k a CROSS JOIN k b;
COMMIT;
