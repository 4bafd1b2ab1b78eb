-- What the post-save processing and the staff-plant update read and write beyond the contract:
-- the registry of outside services, the web user groups and their members and the suite's program
-- permissions (the pension novelties and the staff plant are created with their own rules).
CREATE TABLE IF NOT EXISTS GN_WEBSE (
  COD_EMPR SMALLINT NOT NULL, TIP_SERV CHAR(1) NOT NULL,
  WES_URLU VARCHAR(255), WES_SERV VARCHAR(255),
  WES_PEUR VARCHAR(255), BDE_SERV VARCHAR(100),
  BDE_NOBD VARCHAR(100), BDE_USER VARCHAR(60),
  BDE_PASS VARCHAR(128), BDE_MOTO VARCHAR(30),
  PRIMARY KEY (COD_EMPR, TIP_SERV)
);

-- Web user groups of a company; type 2 is the leaders group.
CREATE TABLE IF NOT EXISTS GN_WGRUP (
  COD_EMPR SMALLINT NOT NULL, COD_GUSW INTEGER NOT NULL, NOM_GUSW VARCHAR(60),
  TIP_GUSW SMALLINT,
  PRIMARY KEY (COD_EMPR, COD_GUSW)
);

-- Members of the web user groups: the user code holds an employee code.
CREATE TABLE IF NOT EXISTS GN_WUGRU (
  COD_EMPR SMALLINT NOT NULL, COD_GUSW INTEGER NOT NULL, COD_USUA FLOAT NOT NULL,
  TIP_EMPL CHAR(1), ACT_USUA VARCHAR(8), ACT_HORA DATETIME,
  ACT_ESTA CHAR(1),
  PRIMARY KEY (COD_EMPR, COD_GUSW, COD_USUA)
);

-- Program permissions of the suite's users.
CREATE TABLE IF NOT EXISTS GN_PERMI (
  COD_USUA VARCHAR(8) NOT NULL, COD_PROG VARCHAR(20) NOT NULL,
  PER_CONS CHAR(1), PER_INSE CHAR(1),
  PER_MODI CHAR(1), PER_BORR CHAR(1),
  PRIMARY KEY (COD_USUA, COD_PROG)
);
