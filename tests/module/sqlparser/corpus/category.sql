select nom_cado 
from nm_dcado a,nm_dhodo b
where a.cod_empr=b.cod_empr and a.cod_cado=b.cod_cado
and b.cod_empr=:psmcod_empr and b.cod_empl=:pflcod_empl and b.nro_cont=:pstnro_cont

-- expected --
table NM_DCADO A
table NM_DHODO B
normalised
SELECT nom_cado
FROM nm_dcado a, nm_dhodo b
WHERE a.cod_empr = b.cod_empr AND a.cod_cado = b.cod_cado
AND b.cod_empr = :psmcod_empr AND b.cod_empl = :pflcod_empl AND b.nro_cont = :pstnro_cont
