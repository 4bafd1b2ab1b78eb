-- Users whose field rights shape the contract screen. The passwords ("nomina", "analista",
-- "digita") serve the demo only; the table keeps their salted hashes.
--   NOMINA   may insert and modify; every right but the first fixed concept's (PER_MOD1).
--   ANALISTA may insert and modify; every right but the salary's (PER_MODS) and the change of
--            position (CAM_CARG).
--   DIGITA   may insert, not modify; may see everything and change nothing.
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES
  ('NOMINA', 'Analista de nómina', '$argon2id$v=19$m=65536,t=2,p=1$Ft7gKEZd9Z/+H44cliaoIw$I1yb28SmGroBnPGapR62ry4r0vR360W/Ls8VPhlq9tk', 'C', 'S', 'S', 'N', 1),
  ('ANALISTA', 'Analista de personal', '$argon2id$v=19$m=65536,t=2,p=1$Z+XejNOP8GxEOnc/fkZbSQ$08P7FuhBYNiBrV7tekRxOyyJAAwDcEpeZTSSdElnxBk', 'C', 'S', 'S', 'N', 1),
  ('DIGITA', 'Digitador de contratos', '$argon2id$v=19$m=65536,t=2,p=1$Z2doPu27mXWYZf4C8ZY4DA$A3/Dm7XZ8oKo9FmvHEAcpjIODNQXXNhQmUa1+kgsvkA', 'C', 'S', 'N', 'N', 1);

INSERT INTO NM_PECTR (COD_USUA, PER_VIES, PER_VIE1, PER_VIE2, PER_VIE3, PER_VIFC, PER_VIFV,
  PER_VIFA, PER_MOFC, PER_MOFV, PER_MOFA, PER_VSFV, PER_MDFV, PER_VIRC, PER_MORC, PER_VIRS,
  PER_MORS, PER_VSPP, PER_CARE, PER_ESFU, PER_FERE, PER_RESO, PER_MODS, PER_MOD1, PER_MOD2,
  PER_MOD3, MOD_ACTI, MOD_FECO, MOD_FEIN, MOD_POSE, MOD_NOMB, MOD_CCOS, MOD_ARNO, VIS_ARNO,
  MOD_INAC, MOD_RETC, CAM_CARG, ACT_PLAN)
VALUES
  --          VIES VIE1 VIE2 VIE3 VIFC VIFV VIFA MOFC MOFV MOFA VSFV MDFV VIRC MORC VIRS
  --          MORS VSPP CARE ESFU FERE RESO MODS MOD1 MOD2 MOD3 ACTI FECO FEIN POSE NOMB
  --          CCOS ARNO VISA INAC RETC CAMC PLAN
  ('NOMINA',   'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
               'S', 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
               'S', 'S', 'S', 'S', 'S', 'S', 'S'),
  ('ANALISTA', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
               'S', 'S', 'S', 'S', 'S', 'S', 'N', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
               'S', 'S', 'S', 'S', 'S', 'N', 'S'),
  ('DIGITA',   'S', 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'N', 'N', 'S', 'N', 'S', 'N', 'S',
               'N', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N',
               'N', 'N', 'S', 'N', 'N', 'N', 'N');
