DELETE FROM GN_WUGRU  WHERE COD_EMPR = :P_COD_EMPR    AND COD_USUA = :P_COD_USUA    AND COD_GUSW IN ( SELECT COD_GUSW                          FROM GN_WGRUP                         WHERE COD_EMPR = :P_COD_EMPR                           AND TIP_GUSW = 2) 
-- expected --
kind DELETE
target GN_WUGRU
where COD_EMPR = :P_COD_EMPR     AND COD_USUA = :P_COD_USUA     AND COD_GUSW IN (SELECT COD_GUSW FROM GN_WGRUP WHERE COD_EMPR = :P_COD_EMPR                            AND TIP_GUSW = 2)
reads GN_WUGRU
reads GN_WGRUP
