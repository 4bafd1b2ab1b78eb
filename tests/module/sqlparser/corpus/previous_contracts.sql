SELECT COD_EMPL,NRO_CONT,FEC_INGR,FEC_ANTI, FEC_CESA
 FROM NM_CONTR
 WHERE cod_empr = :cod_empr 
   AND cod_empl = :cod_empl 
 ORDER BY fec_ingr  DESC 

-- expected --
table NM_CONTR
