-- Fixed concepts and contract parameters of the demo companies: company 1 uses three fixed
-- concepts, company 2 two, company 4 one; the others none. Company 1 uses the other-salary regime.
INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, ABR_CONC, INT_CONT) VALUES
  (1, '110', 'Gastos de representación', 'Gastos Rep.', 'N'),
  (1, '120', 'Prima técnica', 'Prima Técnica', 'N'),
  (1, '130', 'Prima de antigüedad', 'Prima Antig.', 'N'),
  (2, '110', 'Asignación familiar', 'Asig. Familiar', 'N'),
  (2, '120', 'Movilidad', 'Movilidad', 'N'),
  (4, '110', 'Bonificación', 'Bonificación', 'N');
INSERT INTO NM_PARCO (COD_EMPR, COD_CON1, COD_CON2, COD_CON3) VALUES
  (1, '110', '120', '130'),
  (2, '110', '120', ''),
  (4, '110', NULL, '999');
INSERT INTO NM_EPARC (COD_EMPR, CTR_VSCA, CTR_CCAO, VAL_CAAX, COM_EXRE)
  SELECT COD_EMPR, 'N', 'N', CASE WHEN COD_EMPR = 1 THEN 'S' ELSE 'N' END, NULL FROM GN_EMPRE;
