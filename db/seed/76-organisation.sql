-- Rows of the employee, position and organisation rules and of the date and status rules.

-- The codes the field rules accept: payment form "G" where "T" was written, lecturer
-- classification "C" where "T" was written.
UPDATE NM_CONTR SET FOR_PAGO = 'G' WHERE FOR_PAGO NOT IN ('C', 'D', 'E', 'G', 'J');
UPDATE NM_CONTR SET CLA_CATE = 'C' WHERE CLA_CATE = 'T';

-- Company 1: an employee without contracts, one whose latest contract (by entry date) is "7"
-- although an older one is "12", one whose latest contract is "7A"; a second tree, inactive.
INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL) VALUES
  (1, 41666777, 'ANDREA', 'SUÁREZ MEJÍA', 'E-0416', 'N', 'N', 'D', 'C', '1990-04-16', 'F'),
  (1, 41222333, 'JORGE', 'RAMÍREZ TORO', 'E-0412', 'N', 'N', 'D', 'C', '1980-12-03', 'M'),
  (1, 41444555, 'LUCÍA', 'HERRERA PAZ', 'E-0414', 'N', 'N', 'D', 'C', '1987-08-21', 'F'),
  (2, 41777888, 'PEDRO', 'CHÁVEZ ROJAS', 'P-0417', 'N', 'N', 'D', 'D', '1979-01-30', 'M'),
  (5, 15500001, 'RAFAEL', 'MÉNDEZ URDANETA', 'V-0001', 'N', 'N', 'D', 'C', '1970-02-02', 'M'),
  (5, 15500002, 'CARMEN', 'SALAS BRICEÑO', 'V-0002', 'N', 'N', 'D', 'C', '1975-05-05', 'F');
WITH C (EMPR, EMPL, NRO, ACTI, INGR, CARG) AS (VALUES
  (1, 41222333, '12', 'I', '2015-01-01', 'ANA030'),
  (1, 41222333, '7', 'I', '2020-01-01', 'ANA030'),
  (1, 41444555, '7A', 'I', '2021-05-03', 'AUX040'),
  (5, 15500001, '1', 'A', '2019-07-01', 'GER001'),
  (5, 15500002, '1', 'I', '2012-03-01', 'GER001')
)
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, TIP_SALA, FEC_CONT, FEC_INGR, FEC_NOMB, FEC_POSE, FEC_ANTI,
                      FEC_SUEL, FEC_DEJA, TIP_RETE, IND_SIND, COD_CARG, COD_ESCA, COD_CENP,
                      COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ, COD_TNOM, COD_GPRO,
                      TIP_PENS, REG_CESA, SUE_BASI, COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2,
                      COD_NIV3, RMT_NIVE, COD_FREP, TIP_CNFJ, ACT_USUA, ACT_HORA, ACT_ESTA)
SELECT EMPR, EMPL, NRO, 'I', 'C', 100, 'N', 'N', 'F', INGR, INGR, INGR, INGR, INGR, INGR, INGR,
       '1', 'N', CARG, CASE WHEN ACTI = 'A' THEN 'ACTIV' ELSE 'RETIR' END, 1, 100, 'G', '0', ACTI,
       CASE WHEN ACTI = 'A' THEN 'ING01' ELSE 'REN10' END, 1, 1, 'N', 'C',
       CASE WHEN CARG = 'GER001' THEN 13000000 WHEN CARG = 'ANA030' THEN 3500000 ELSE 1500000 END,
       1, 'BI', 1, 10, 110, 4, 0, 'N', 'ADMIN', INGR || ' 08:00:00', 'A'
FROM C;
INSERT INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, NUM_NIVE)
VALUES (1, 2, 'BI', 'Estructura anterior', 'N', 'N', 3);

-- Company 5 controls the quota of its positions (GER001 has one post, held by 15500001).
UPDATE NM_EPARC SET CTR_CCAO = 'S' WHERE COD_EMPR = 5;

-- Company 332: earlier résumé rows of 16789012 ("3" and "12"), and the clauses of DOC060.
INSERT INTO BI_HVINT (COD_EMPR, RMT_HVIN, COD_EMPL, NRO_CONT, TIP_CONT, FEC_CONT, FEC_INGR,
                      COD_CARG, IND_ACTI, ACT_USUA, ACT_HORA, ACT_ESTA) VALUES
  (332, 2, 16789012, '3', 'C', '2019-02-01', '2019-02-01', 'DOC060', 'I', 'ADMIN',
   '2019-02-01 08:00:00', 'A'),
  (332, 3, 16789012, '12', 'C', '2021-08-01', '2021-08-01', 'DOC060', 'I', 'ADMIN',
   '2021-08-01 08:00:00', 'A');
INSERT INTO NM_CLADC (COD_EMPR, COD_CLAD, DES_CRIP) VALUES
  (332, 'CL01', 'Dedicación mínima de 12 horas semanales de cátedra.'),
  (332, 'CL02', 'Entrega de notas en el sistema académico al cierre del semestre.');
INSERT INTO NM_DCLCA (COD_EMPR, COD_CARG, COD_CLAD) VALUES
  (332, 'DOC060', 'CL01'), (332, 'DOC060', 'CL02');

-- Company 402: appointment and taking of office of 30111222 on post 4021.
INSERT INTO AC_MRENO (COD_EMPR, COD_EMPL, RMT_PLAN, TIP_REGI, NRO_RESO, FEC_RESO, COD_ESCA) VALUES
  (402, 30111222, 4021, 'N', 'RES-2023-118', '2023-11-20', 'ACTIV'),
  (402, 30111222, 4021, 'B', 'ACTA-2023-041', '2023-12-01', 'ACTIV');
