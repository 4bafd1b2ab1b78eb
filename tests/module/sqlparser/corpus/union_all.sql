SELECT a FROM t UNION ALL SELECT b FROM u
-- expected --
table T
normalised
SELECT a
FROM t UNION ALL SELECT b
FROM u
