-- A motive whose type is none of I, A, R and T, and a template of the empty mail type that such
-- a motive opens; Sandra's previous résumé row for the cost-centre markers.
INSERT INTO NM_MDEJA (COD_EMPR, COD_MDEJ, NOM_MDEJ, TIP_MDEJ) VALUES (332, 'OTR99', 'Otro movimiento', 'X');
INSERT INTO GN_INFNO (COD_EMPR, COD_PROG, TIP_MAIL, ASU_NTOM, CUE_RPOM, COR_EMPL, COR_JEIN, COR_JEES) VALUES
  (332, 'ZLorvane', '', 'Movimiento', 'Movimiento de <<codempl>>', 'N', 'N', 'S');
INSERT INTO GN_CORNO (COD_EMPR, COD_PROG, TIP_MAIL, RMT_CORN, COD_EMPL, NOM_EMPL, APE_EMPL, DIR_MAIL) VALUES
  (332, 'ZLORVANE', '', 1, 0, 'MOVIMIENTOS', '', 'movimientos@uvc.demo');
INSERT INTO BI_HVINT (COD_EMPR, RMT_HVIN, COD_EMPL, NRO_CONT, COD_CENP, COD_CCOS, COD_CARG, IND_ACTI)
  VALUES (332, 7, 19888777, '1', 2, 100, 'AUX040', 'A');
