-- Fixture rows of the field-rule and rule-service tests.

-- Users whose rights on the expiry date differ (see and modify).
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES ('VENCSS', 'Ve y modifica vencimiento', NULL, 'C', 'S', 'S', 'N', 1),
       ('VENCSN', 'Solo ve vencimiento', NULL, 'C', 'S', 'S', 'N', 1),
       ('VENCNN', 'No ve vencimiento', NULL, 'C', 'S', 'S', 'N', 1);
INSERT INTO NM_PECTR (COD_USUA, PER_VSFV, PER_MDFV) VALUES
  ('VENCSS', 'S', 'S'), ('VENCSN', 'S', 'N'), ('VENCNN', 'N', 'N');

-- Company 6 has no contract parameters.
DELETE FROM NM_EPARC WHERE COD_EMPR = 6;

-- Trees of company 1 of 4, 1 and 9 levels.
INSERT INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, NUM_NIVE) VALUES
  (1, 3, 'BI', 'Cuatro niveles', 'N', 'S', 4),
  (1, 4, 'BI', 'Un nivel', 'N', 'S', 1),
  (1, 5, 'BI', 'Nueve niveles', 'N', 'S', 9);

-- Contracts of the founder for the descriptions: 21 a movement reason the server does not hold,
-- 22 to 24 in the trees above, all on the
-- same position.
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, IND_ACTI, COD_CARG, COD_MDEJ,
                      COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5,
                      COD_NIV6, COD_NIV7, COD_FREP, ARB_SUCU, ARB_CSUC, ARB_PROY, ARB_CPRO,
                      ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (1, 79123456, '21', 'F', 'I', 'ANA030', 'ZZZ99', 1, 'BI', 1, 10, 110, 0, 0, 0, 0, 0, 1,
   'SUC-001', 2, 'PRY-002', 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '22', 'F', 'I', 'ANA030', 'ING01', 3, 'BI', 1, 10, 110, 5, 0, 0, 0, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '23', 'F', 'I', 'ANA030', 'ING01', 4, 'BI', 1, 10, 110, 5, 0, 0, 0, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A'),
  (1, 79123456, '24', 'F', 'I', 'ANA030', 'ING01', 5, 'BI', 1, 10, 110, 5, 6, 7, 8, 0, NULL,
   NULL, NULL, NULL, 'ADMIN', '2024-01-02', 'A');
