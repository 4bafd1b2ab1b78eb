-- Contract variables of company 1, and a company-107 employee whose boss is employed in
-- company 1 only.
INSERT INTO NM_VARIA (COD_EMPR, COD_VARI, NOM_VARI, DES_VARI, TIP_DATO, CAS_CONT, ACT_USUA,
                      ACT_HORA, ACT_ESTA) VALUES
  (1, 'DOTACION', 'Talla de dotación', 'Talla de la dotación de trabajo', 'C', 0, 'ADMIN',
   '2024-01-02 08:00:00', 'A'),
  (1, 'SUB_CENC', 'Subcentro de costo', 'Subcentro de costo del contrato', 'C', 0, 'ADMIN',
   '2024-01-02 08:00:00', 'A');
INSERT INTO NM_DECON (COD_EMPR, COD_EMPL, NRO_CONT, COD_VARI, VAL_VARI, ACT_USUA, ACT_HORA,
                      ACT_ESTA) VALUES
  (1, 79123456, '1', 'DOTACION', 'M', 'ADMIN', '2024-01-02 08:00:00', 'A');

INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, IND_REST, PRO_ESPE,
                      NAC_IONA, TIP_DOCU, FEC_NACI, SEX_EMPL) VALUES
  (107, 85700001, 'LUIS FELIPE', 'ROJAS DUARTE', 'T-0001', 'N', 'N', 'D', 'C', '1985-09-12', 'M');
INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, TIP_CONT, TIP_REMU, POR_REMU, MAN_TURN,
                      ROT_TURN, COD_TURN, COD_GTUR, TIP_SALA, FEC_CONT, FEC_INGR, FEC_NOMB,
                      FEC_POSE, FEC_VENC, TIP_RETE, IND_SIND, COD_CARG, COD_ESCA, COD_CENP,
                      COD_CCOS, FOR_PAGO, MAR_TARJ, IND_ACTI, COD_MDEJ, FEC_DEJA, COD_TNOM,
                      COD_GPRO, REG_CESA, TIP_PENS, FEC_ANTI, SUE_BASI, FEC_SUEL, COD_ARBO,
                      IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, RMT_NIVE, ACT_USUA, ACT_HORA,
                      ACT_ESTA, COD_AREA, COD_FREP, CAS_CONT, TIP_CNFJ, DIA_CONF) VALUES
  (107, 85700001, '1', 'I', 'C', 100, 'N', 'N', 1, 2, 'F', '2022-04-01', '2022-04-01',
   '2022-04-01', '2022-04-01', NULL, '1', 'N', 'AUX040', 'ACTIV', 1, 100, 'G', '0', 'A', 'ING01',
   '2022-04-01', 1, 1, 'C', 'N', '2022-04-01', 1800000, '2022-04-01', 1, 'BI', 1, 10, 110, 4,
   'ADMIN', '2022-04-01 08:00:00', 'A', 1, 79123456, 0, 'N', 0);
