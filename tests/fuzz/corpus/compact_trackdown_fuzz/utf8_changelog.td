## 1.2 release
**bold** __it__ `c` !!red
https://h.example/p?a=1&b=2, http://x.example.org/a.
## 1.3-beta
\<b\> 	   x
## last **open