-- The field change log of the base packages: one row per changed field of a posted row.
CREATE TABLE IF NOT EXISTS GN_LCAMP (
  CON_LCAM INTEGER PRIMARY KEY AUTOINCREMENT,
  COD_EMPR INTEGER NOT NULL DEFAULT 0,
  NOM_PROG TEXT,
  NOM_TABL TEXT,
  VAL_LLAV TEXT,
  NOM_CAMP TEXT NOT NULL,
  VAL_ANTE TEXT,
  VAL_NUEV TEXT,
  COD_USUA TEXT,
  FEC_CAMB TEXT
);

-- The companies each user may work in (the base form's company selector offers these).
CREATE TABLE IF NOT EXISTS GN_USEMP (
  COD_USUA TEXT NOT NULL,
  COD_EMPR INTEGER NOT NULL,
  PRIMARY KEY (COD_USUA, COD_EMPR)
);
