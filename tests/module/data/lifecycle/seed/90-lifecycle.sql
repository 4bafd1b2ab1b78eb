-- Fixture rows of the contract lifecycle tests.

-- Two users with rights rows: one that may not edit inactive or retired contracts, one that may.
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES ('NOINAC', 'Sin permiso sobre inactivos', NULL, 'C', 'S', 'S', 'N', 1),
       ('SIINAC', 'Con permiso sobre inactivos', NULL, 'C', 'S', 'S', 'N', 1);
INSERT INTO NM_PECTR (COD_USUA, MOD_INAC, MOD_RETC) VALUES ('NOINAC', 'N', 'N'), ('SIINAC', 'S', 'S');

-- Company 5 has trees, but none marked as the one new contracts go into.
UPDATE GN_ARBOL SET CAP_FIJA = 'N' WHERE COD_EMPR = 5;

-- Contracts of the founder, each held back by one kind of dependent data (numbers 11 to 16, in
-- the order of the checks), and number 17, held back by nothing. Number 18 is retired.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, COD_GPRO,
                      COD_PENS, TIP_COTI, FEC_DEJA, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 79123456, '11', 'F', 'A', 'GER001', 1, 1, '2', '2001-01-31', 'ADMIN', '2001-01-31', 'A'),
  (1, 79123456, '12', 'F', 'A', 'GER001', 1, 2, '1', '2002-01-31', 'ADMIN', '2002-01-31', 'A'),
  (1, 79123456, '13', 'F', 'A', 'GER001', 1, 7, '9', '2003-01-31', 'ADMIN', '2003-01-31', 'A'),
  (1, 79123456, '14', 'F', 'A', 'GER001', NULL, NULL, NULL, NULL, 'ADMIN', '2004-01-31', 'A'),
  (1, 79123456, '15', 'F', 'A', 'GER001', 1, 0, '0', '2005-01-31', 'ADMIN', '2005-01-31', 'A'),
  (1, 79123456, '16', 'F', 'A', 'GER001', 1, 0, '0', '2006-01-31', 'ADMIN', '2006-01-31', 'A'),
  (1, 79123456, '17', 'F', 'A', 'GER001', 1, 0, '0', '2007-01-31', 'ADMIN', '2007-01-31', 'A'),
  (1, 79123456, '18', 'F', 'R', 'GER001', 1, 0, '0', '2008-01-31', 'ADMIN', '2008-01-31', 'A');

INSERT INTO NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, ANO_ACUM, PER_ACUM, COD_CONC, VAL_ACUM)
  VALUES (1, 79123456, '11', 2001, 1, 1, 1000);
INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, CAN_PREN, VAL_PREN)
  VALUES (1, 79123456, '12', 1, 1, 1000);
INSERT INTO NM_HSUEL (COD_EMPR, RMT_HSUE, COD_EMPL, NRO_CONT, SUE_BASI, FEC_NOVE)
  VALUES (1, 100, 79123456, '13', 1000, '2003-01-01');
INSERT INTO NM_DISEV (COD_EMPR, COD_EMPL, NRO_CONT, COD_CCOS, POR_DIST)
  VALUES (1, 79123456, '14', 100, 100);
INSERT INTO NM_HGPRO (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, COD_GPRO)
  VALUES (1, 79123456, '15', '2005-01-01', 1);
INSERT INTO NM_ASNIV (COD_EMPR, COD_EMPL, NRO_CONT, RMT_NIVE, FEC_ASIG)
  VALUES (1, 79123456, '16', 4, '2006-01-01');
