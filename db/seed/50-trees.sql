-- One organisation tree (tree 1, application "BI", three levels) for each company that has none
-- from an earlier seed file, and the distribution trees (branches 2, projects 4, areas 1).

INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, NOM_NIVE)
SELECT E.COD_EMPR, 1, 'BI', N.NUM, N.COD, N.IDE, N.NOM FROM GN_EMPRE E, (
  SELECT 1 AS NUM, 1 AS COD, 'PRE' AS IDE, 'Presidencia' AS NOM
  UNION ALL SELECT 2, 10, 'VAD', 'Vicepresidencia administrativa'
  UNION ALL SELECT 2, 20, 'VOP', 'Vicepresidencia de operaciones'
  UNION ALL SELECT 3, 110, 'GHU', 'Gestión humana'
  UNION ALL SELECT 3, 120, 'FIN', 'Finanzas'
  UNION ALL SELECT 3, 210, 'PRO', 'Producción'
  UNION ALL SELECT 3, 220, 'LOG', 'Logística'
) N
WHERE NOT EXISTS (SELECT 1 FROM GN_ARBOL A WHERE A.COD_EMPR = E.COD_EMPR);

-- Nodes: RMT_ANIV numbers the node, RMT_ANTE its parent.
INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE,
                      NOM_NIVE, EST_ACTI, IDE_NIVE)
SELECT E.COD_EMPR, 1, 'BI', N.RMT, N.ANTE, N.NUM, N.COD, N.NOM, N.EST, N.IDE FROM GN_EMPRE E, (
  SELECT 1 AS RMT, 0 AS ANTE, 1 AS NUM, 1 AS COD, 'Presidencia' AS NOM, 'N' AS EST, 'PRE' AS IDE
  UNION ALL SELECT 2, 1, 2, 10, 'Vicepresidencia administrativa', 'N', 'VAD'
  UNION ALL SELECT 3, 1, 2, 20, 'Vicepresidencia de operaciones', 'N', 'VOP'
  UNION ALL SELECT 4, 2, 3, 110, 'Gestión humana', 'N', 'GHU'
  UNION ALL SELECT 5, 2, 3, 120, 'Finanzas', 'N', 'FIN'
  UNION ALL SELECT 6, 3, 3, 210, 'Producción', 'N', 'PRO'
  UNION ALL SELECT 7, 3, 3, 220, 'Logística', 'S', 'LOG'
) N
WHERE NOT EXISTS (SELECT 1 FROM GN_ARBOL A WHERE A.COD_EMPR = E.COD_EMPR);

INSERT INTO GN_ARBOL (COD_EMPR, COD_ARBO, IDE_ARBO, NOM_ARBO, CAP_FIJA, IND_ACTI, NUM_NIVE)
  SELECT E.COD_EMPR, 1, 'BI', 'Estructura organizacional', 'S', 'S', 3 FROM GN_EMPRE E
  WHERE NOT EXISTS (SELECT 1 FROM GN_ARBOL A WHERE A.COD_EMPR = E.COD_EMPR);

INSERT INTO IC_ARBOL (EMP_CODI, TAR_CODI, ARB_CONT, ARB_CODI, ARB_NOMB)
SELECT E.COD_EMPR, A.TAR, A.CONT, A.CODI, A.NOMB FROM GN_EMPRE E, (
  SELECT 2 AS TAR, 1 AS CONT, 'SUC-001' AS CODI, 'Sucursal centro' AS NOMB
  UNION ALL SELECT 2, 2, 'SUC-002', 'Sucursal norte'
  UNION ALL SELECT 4, 1, 'PRY-001', 'Proyecto expansión'
  UNION ALL SELECT 4, 2, 'PRY-002', 'Proyecto calidad'
  UNION ALL SELECT 1, 1, 'ARE-001', 'Área administrativa'
  UNION ALL SELECT 1, 2, 'ARE-002', 'Área operativa'
) A;
