-- Currencies and the companies of the demo group: one company for each country 1, 2, 4, 5 and 6,
-- and four more of country 1 (332, 402, 107 and 109, the customer edition).
INSERT INTO GN_MONED (COD_MONE, NOM_MONE, SIM_MONE) VALUES
  ('COP', 'Peso colombiano', '$'),
  ('PEN', 'Sol peruano', 'S/'),
  ('USD', 'Dólar estadounidense', 'US$'),
  ('VES', 'Bolívar', 'Bs'),
  ('MXN', 'Peso mexicano', 'MX$');

INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR, GRU_EMPR, MAN_VIST, TIP_ENTI,
                      RIF_EMPR, INI_EMPR, COD_MONE, COD_DIFL) VALUES
  (1, 'Industrias Andinas S.A.', 900123456, 1, 'S', 'N', 'PRIVADA', '900123456-1', 'IASA', 'COP', 1),
  (2, 'Servicios del Pacífico S.A.C.', 20123456789, 2, 'N', 'N', 'PRIVADA', '20123456789', 'SPAC', 'PEN', 2),
  (4, 'Comercial del Istmo S.A.', 155667788, 4, 'N', 'N', 'PRIVADA', '155667788-2-2020', 'CDIS', 'USD', 4),
  (5, 'Manufacturas del Caribe C.A.', 301234567, 5, 'N', 'N', 'PRIVADA', 'J-30123456-7', 'MDCA', 'VES', 5),
  (6, 'Distribuidora Azteca S.A. de C.V.', 456789123, 6, 'N', 'N', 'PRIVADA', 'DAZ010101AB1', 'DAZT', 'MXN', 6),
  (332, 'Universidad del Valle Central', 890399010, 1, 'S', 'S', 'PUBLICA', '890399010-6', 'UVCE', 'COP', 332),
  (402, 'Hospital San Rafael E.S.E.', 800456123, 1, 'S', 'N', 'PUBLICA', '800456123-4', 'HSRA', 'COP', 402),
  (107, 'Transportes La Sabana Ltda.', 860011223, 1, 'S', 'N', 'PRIVADA', '860011223-9', 'TLSA', 'COP', 107),
  (109, 'Cooperativa de Servicios del Centro', 830109109, 1, 'S', 'N', 'PRIVADA', '830109109-1', 'CVSE', 'COP', 109);

-- Payroll, social-security and default parameters of each company.
INSERT INTO NM_PARAM (COD_EMPR, TIP_PLAN) SELECT COD_EMPR, 'N' FROM GN_EMPRE;
UPDATE NM_PARAM SET TIP_PLAN = 'G' WHERE COD_EMPR = 402;
INSERT INTO NM_PARSS (COD_EMPR, TIP_ENTI)
  SELECT COD_EMPR, CASE WHEN TIP_ENTI = 'PUBLICA' THEN 'U' ELSE 'P' END FROM GN_EMPRE;
INSERT INTO NM_PADEF (COD_EMPR, GEN_PASA)
  SELECT COD_EMPR, CASE WHEN PAI_EMPR = 1 THEN 'S' ELSE 'N' END FROM GN_EMPRE;

-- The suite's security parameters (one row) and its installed modules.
INSERT INTO GN_PSEGU (RMT_PSEG, ADI_CONT, PER_MOUS, NOM_DOMI, USE_APLI, PAS_APLI, NOM_SQUE)
  VALUES (1, 'N', 'S', 'demo.local', '', '', 'dbo');
INSERT INTO GN_MODUL (INI_MODU, NOM_MODU, INS_MODU) VALUES
  ('NM', 'Nómina', 'S'),
  ('BI', 'Bienestar e información de personal', 'S'),
  ('AC', 'Planta de cargos', 'S'),
  ('AT', 'Sistema académico', 'N'),
  ('CN', 'Contabilidad', 'N'),
  ('FA', 'Distribución de facturación', 'N'),
  ('PE', 'Pensiones', 'N');
