SELECT a, b AS c, t.*, COUNT(*) n, 'x' y FROM t LEFT OUTER JOIN u ON t.id = u.id INNER JOIN v ON u.id = v.id WHERE x = 1 GROUP BY a, b HAVING count(*)>1 ORDER BY a DESC
-- a trailing note
/* and a block */
-- expected --
table T
join U
join V
