select nom_cado 
from nm_dcado a,nm_dhodo b
where a.cod_empr=b.cod_empr and a.cod_cado=b.cod_cado
and b.cod_empr=:psmcod_empr and b.cod_empl=:pflcod_empl and b.nro_cont=:pstnro_cont
