-- What the rules of a contract's terms and its seniority date read: the staff-plant history, the
-- position types of the plant, the working-day calendars and the external résumé.

-- The plant history: posts as the history keeps them, read for a contract that is not active.
CREATE TABLE AC_HPLAN (
  COD_EMPR SMALLINT NOT NULL,
  RMT_PLAN INTEGER NOT NULL,
  TIP_CARG VARCHAR(5),
  COD_CARG CHAR(6),
  RMT_NIVE INTEGER,
  COD_CCOS SMALLINT,
  COD_ESCA VARCHAR(5),
  COD_EMPL FLOAT NOT NULL DEFAULT 0,
  COD_RTEM FLOAT,
  PRIMARY KEY (COD_EMPR, RMT_PLAN, COD_EMPL),
  FOREIGN KEY (COD_EMPR) REFERENCES GN_EMPRE (COD_EMPR)
);

-- Position types of the plant and whether they are personnel expense.
CREATE TABLE AC_TIPCA (
  COD_EMPR SMALLINT NOT NULL,
  TIP_CARG VARCHAR(5) NOT NULL,
  GAS_PERS CHAR(1),
  PRIMARY KEY (COD_EMPR, TIP_CARG),
  FOREIGN KEY (COD_EMPR) REFERENCES GN_EMPRE (COD_EMPR)
);

-- Working-day calendars: one row per date of a calendar type and initials.
CREATE TABLE GN_CALEN (
  COD_EMPR SMALLINT NOT NULL,
  COD_TIPC VARCHAR(2) NOT NULL,
  INI_TIPC VARCHAR(5) NOT NULL,
  FEC_CALE DATETIME NOT NULL,
  TIP_DIAS CHAR(1),
  IND_LABO CHAR(1),
  PRIMARY KEY (COD_EMPR, COD_TIPC, INI_TIPC, FEC_CALE),
  FOREIGN KEY (COD_EMPR) REFERENCES GN_EMPRE (COD_EMPR)
);

-- The external résumé: the employee's outside employments.
CREATE TABLE BI_HVEXT (
  COD_EMPR SMALLINT NOT NULL,
  COD_EMPL FLOAT NOT NULL,
  FEC_INGR DATETIME NOT NULL,
  FEC_ANTI DATETIME,
  TIP_EMPR VARCHAR(2),
  NOM_EMPR VARCHAR(90),
  PRIMARY KEY (COD_EMPR, COD_EMPL, FEC_INGR),
  FOREIGN KEY (COD_EMPR) REFERENCES GN_EMPRE (COD_EMPR)
);
