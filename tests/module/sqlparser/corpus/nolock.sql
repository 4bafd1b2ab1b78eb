SELECT a FROM t WITH (NOLOCK) WHERE x = 1
-- expected --
table T
