-- The demo users. The passwords ("admin", "consulta", "auditor") serve the demo only; the table
-- keeps their salted hashes (lorvane-db hash makes one).
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
VALUES
  ('ADMIN', 'Administrador del sistema', '$argon2id$v=19$m=65536,t=2,p=1$NNQ3lSzzEizgx52pJfR9jg$CVhJgqCOJO7yf6fOy7MtnGvX26ABd6/AL9NGiauROfI', 'D', 'S', 'S', 'N', 1),
  ('CONSULTA', 'Usuario de solo lectura', '$argon2id$v=19$m=65536,t=2,p=1$Leiey8+P8cLE3Mmkd/09ig$X92WpYzBj/XFP0muO+7JXTOMbsUezbnpXs/a8xYI+R8', 'C', 'N', 'N', 'N', 1),
  ('AUDITOR', 'Auditor interno', '$argon2id$v=19$m=65536,t=2,p=1$eN/Fr7Rv1fZkA7/ID3KDkA$Ueq7ar6QX0yiLT5a8tSvOdHdF1uVWc3m5/SZC0bqjAE', 'A', 'N', 'N', 'S', 1);

-- CONSULTA may see everything and change nothing; ADMIN has no row (no restriction).
INSERT INTO NM_PECTR (COD_USUA, PER_VIES, PER_VIE1, PER_VIE2, PER_VIE3, PER_VIFC, PER_VIFV,
  PER_VIFA, PER_MOFC, PER_MOFV, PER_MOFA, PER_VSFV, PER_MDFV, PER_VIRC, PER_MORC, PER_VIRS,
  PER_MORS, PER_VSPP, PER_CARE, PER_ESFU, PER_FERE, PER_RESO, PER_MODS, PER_MOD1, PER_MOD2,
  PER_MOD3, MOD_ACTI, MOD_FECO, MOD_FEIN, MOD_POSE, MOD_NOMB, MOD_CCOS, MOD_ARNO, VIS_ARNO,
  MOD_INAC, MOD_RETC, CAM_CARG, ACT_PLAN)
VALUES ('CONSULTA', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'N', 'N', 'S', 'N', 'S', 'N', 'S',
  'N', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N',
  'N', 'N', 'N');
