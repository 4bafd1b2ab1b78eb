-- Rows the base packages' tests look for, on top of the fixture.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, FEC_NACI) VALUES
  (1, 101, 'O''BRIEN', 'KELLY', 'E-0101', '1990-06-01'),
  (1, 102, 'ANA PEÑA', 'ROJAS', 'E-0102', '1985-01-15');

-- CONSULTA may use companies 2 and 332 only; AUDITOR has no list (the own company counts).
DELETE FROM GN_USEMP WHERE COD_USUA = 'CONSULTA' AND COD_EMPR NOT IN (2, 332);
DELETE FROM GN_USEMP WHERE COD_USUA = 'AUDITOR';

-- A second, inactive tree of company 1 with four levels, whose level chooser starts at level 2.
-- The demo seed has tree 2 already; here it has four levels and a level chooser start.
INSERT OR REPLACE INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI,
                                 NUM_NIVE, IND_NIVE, NIV_SELE)
VALUES (1, 2, 'BI', 'Estructura anterior', 'N', 'N', 4, 'N', 2);
INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE,
                      NOM_NIVE, EST_ACTI)
VALUES (1, 2, 'BI', 1, 0, 1, 1, 'GERENCIA GENERAL', 'N'),
       (1, 2, 'BI', 2, 1, 2, 1, 'GERENCIA FINANCIERA', 'N'),
       (1, 2, 'BI', 3, 1, 2, 2, 'GERENCIA DE OPERACIONES', 'N'),
       (1, 2, 'BI', 4, 2, 3, 10, 'CONTABILIDAD', 'N'),
       (1, 2, 'BI', 5, 4, 4, 5, 'CUENTAS POR PAGAR', 'N');
