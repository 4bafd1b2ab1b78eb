-- The companies each demo user may work in: every company of the demo group.
INSERT INTO GN_USEMP (COD_USUA, COD_EMPR)
  SELECT U.COD_USUA, E.COD_EMPR FROM GN_EMPRE E,
    (SELECT 'ADMIN' AS COD_USUA UNION ALL SELECT 'CONSULTA' UNION ALL SELECT 'AUDITOR') U;
