-- What the academic record and the outside integrations of a saved contract read: the document
-- types of the academic system, the lecturers' categories, towns, the cost centres of the
-- accounting system, value ranges, the cost centres and offices of the employee registry.
CREATE TABLE IF NOT EXISTS GN_HTTSE (
  COD_EMPR SMALLINT NOT NULL, TIP_IDEK VARCHAR(1) NOT NULL,
  TIP_IDES VARCHAR(10), TIP_IDEO VARCHAR(10),
  PRIMARY KEY (COD_EMPR, TIP_IDEK)
);

-- Lecturer categories of a company, and the category of each lecturer's contract.
CREATE TABLE IF NOT EXISTS NM_DCADO (
  COD_EMPR SMALLINT NOT NULL, COD_CADO SMALLINT NOT NULL, NOM_CADO CHAR(50),
  PRIMARY KEY (COD_EMPR, COD_CADO)
);
CREATE TABLE IF NOT EXISTS NM_DHODO (
  COD_EMPR SMALLINT NOT NULL, COD_EMPL FLOAT NOT NULL, NRO_CONT VARCHAR(12) NOT NULL,
  COD_CADO SMALLINT NOT NULL,
  PRIMARY KEY (COD_EMPR, COD_EMPL, NRO_CONT)
);

-- Towns by country, department and town (suite-wide).
CREATE TABLE IF NOT EXISTS GN_DIVIP (
  COD_PAIS SMALLINT NOT NULL, COD_DPTO SMALLINT NOT NULL, COD_MPIO SMALLINT NOT NULL,
  NOM_MPIO VARCHAR(60),
  PRIMARY KEY (COD_PAIS, COD_DPTO, COD_MPIO)
);

-- Cost centres mapped to the outside accounting system (the company's own rows have COD_CONT
-- equal to COD_EMPR).
CREATE TABLE IF NOT EXISTS NM_NCRCO (
  COD_EMPR SMALLINT NOT NULL, COD_CONT SMALLINT NOT NULL, COD_CCOS SMALLINT NOT NULL,
  COD_CREL VARCHAR(20),
  PRIMARY KEY (COD_EMPR, COD_CONT, COD_CCOS)
);

-- Value ranges of a company: a value between the bounds of a range's row gives its VAL_RANG.
CREATE TABLE IF NOT EXISTS NM_DERAN (
  COD_EMPR SMALLINT NOT NULL, COD_RANG SMALLINT NOT NULL, RMT_DERA INTEGER NOT NULL,
  VAL_INIC FLOAT, VAL_FINA FLOAT, VAL_RANG FLOAT,
  PRIMARY KEY (COD_EMPR, COD_RANG, RMT_DERA)
);

-- The cost centres' codes in the outside employee registry.
CREATE TABLE IF NOT EXISTS NM_SAPCO (
  COD_EMPR SMALLINT NOT NULL, COD_CCOS SMALLINT NOT NULL, COD_CSAP CHAR(16),
  PRIMARY KEY (COD_EMPR, COD_CCOS)
);

-- The work centre's office in the outside employee registry.
ALTER TABLE NM_CENTP ADD COLUMN COD_LOCA SMALLINT;
