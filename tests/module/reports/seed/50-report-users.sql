-- A user who may see neither salaries, nor the fixed concepts 1 and 3, nor expiry dates
-- (password "admin", as ADMIN's).
INSERT INTO GN_USUAR (COD_USUA, NOM_USUA, PAS_USUA, TIP_USUA, PER_INSE, PER_MODI, USU_AUDI, COD_EMPR)
  SELECT 'SINVALOR', 'Usuario sin valores', PAS_USUA, 'C', 'S', 'S', 'N', 1 FROM GN_USUAR
  WHERE COD_USUA = 'ADMIN';
INSERT INTO NM_PECTR (COD_USUA, PER_VIES, PER_VIE1, PER_VIE2, PER_VIE3, PER_VIFC, PER_VIFV,
  PER_VIFA, PER_MOFC, PER_MOFV, PER_MOFA, PER_VSFV, PER_MDFV, PER_VIRC, PER_MORC, PER_VIRS,
  PER_MORS, PER_VSPP, PER_CARE, PER_ESFU, PER_FERE, PER_RESO, PER_MODS, PER_MOD1, PER_MOD2,
  PER_MOD3, MOD_ACTI, MOD_FECO, MOD_FEIN, MOD_POSE, MOD_NOMB, MOD_CCOS, MOD_ARNO, VIS_ARNO,
  MOD_INAC, MOD_RETC, CAM_CARG, ACT_PLAN)
VALUES ('SINVALOR', 'N', 'N', 'S', 'N', 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'N', 'S', 'S', 'S',
  'S', 'S', 'S', 'S', 'S', 'S', 'N', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
  'S', 'S', 'N');
