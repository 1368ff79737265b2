-- showcase.sql - the nine functions at work on a small table of orders.

CREATE TABLE orders (
  id           INTEGER NOT NULL PRIMARY KEY,
  customer     VARCHAR(30) NOT NULL,
  country      CHAR(2),
  status       VARCHAR(10),
  amount       DOUBLE PRECISION,
  due_at       TIMESTAMP,
  delivered_at TIMESTAMP
);
INSERT INTO orders VALUES (1, 'Brandt GmbH',     'DE', 'shipped', 1250.00, '2026-03-02 12:00:00', '2026-03-02 11:59:59.9');
INSERT INTO orders VALUES (2, 'Ana Moreau',      'FR', 'shipped',   89.90, '2026-03-02 12:00:00', '2026-03-02 12:00:00.7');
INSERT INTO orders VALUES (3, 'Kessler GmbH',    'AT', 'open',    7400.00, '2026-03-05 09:30:00', NULL);
INSERT INTO orders VALUES (4, 'Jonas Weber',     'DE', 'shipped',  415.00, '2026-03-01 08:00:00', '2026-03-04 16:20:00');
INSERT INTO orders VALUES (5, 'gmbh-watch.org',  NULL, 'open',      -20.00, '2026-03-06 00:00:00', NULL);
COMMIT;

SET HEADING ON;

-- String conditions: who is a company ('$': occurs in, case-sensitive),
-- the VAT rate by country, and the date that matters by status.
SELECT id, customer,
       CAST(IF_SS('GmbH', '$', customer, 'company', 'person') AS VARCHAR(8)) AS kind,
       CAST(IF_SN(country, '=', 'DE', 0.19e0, 0e0) AS NUMERIC(4, 2)) AS vat,
       IF_ST(status, '=', 'shipped', delivered_at, due_at) AS key_date
FROM orders ORDER BY id;

-- Numeric conditions: order size, the insured value capped at 5000, and
-- the date a negative amount (a refund) was due.
SELECT id, CAST(amount AS NUMERIC(9, 2)) AS amount,
       CAST(IF_NS(amount, '>=', 1000e0, 'large', 'small') AS VARCHAR(6)) AS order_size,
       CAST(IF_NN(amount, '>', 5000e0, 5000e0, amount) AS NUMERIC(9, 2)) AS insured,
       IF_NT(amount, '<', 0e0, due_at, NULL) AS refund_due
FROM orders ORDER BY id;

-- Timestamp conditions, to the whole second: 11:59:59.9 is on time for a
-- noon deadline and 12:00:00.7 is too (the same second); a missing delivery
-- date makes every comparison false.
SELECT id, due_at, delivered_at,
       CAST(IF_TS(delivered_at, '<=', due_at, 'on time', 'late') AS VARCHAR(8)) AS punctuality,
       CAST(IF_TN(delivered_at, '>', due_at, 25e0, 0e0) AS NUMERIC(5, 2)) AS penalty,
       IF_TT(delivered_at, '<', due_at, delivered_at, due_at) AS settled_by
FROM orders ORDER BY id;
