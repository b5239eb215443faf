-- Source of shop.db, the sample database of examples/sources.xmlpr.
-- Rebuild with:  rm -f shop.db && sqlite3 shop.db < shop.sql
CREATE TABLE Customers (
  Id INTEGER PRIMARY KEY,
  Name TEXT NOT NULL,
  City TEXT,
  Country TEXT
);
INSERT INTO Customers (Id, Name, City, Country) VALUES
  (1, 'Harbour Supplies Ltd', 'Leeds', 'UK'),
  (2, 'Nordlicht GmbH', 'Bremen', 'DE'),
  (3, 'Quayside Traders', 'Leeds', 'UK'),
  (4, 'Rive Gauche SARL', 'Nantes', 'FR'),
  (5, 'Lakeshore Goods Inc', 'Duluth', 'US');

CREATE TABLE Orders (
  Id INTEGER PRIMARY KEY,
  CustomerId INTEGER REFERENCES Customers(Id),
  Placed TEXT
);
INSERT INTO Orders (Id, CustomerId, Placed) VALUES
  (41, 1, '2024-03-02'),
  (40, 3, '2024-02-27');
