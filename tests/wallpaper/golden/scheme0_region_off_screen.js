lumfile="";
tranmethod=24;
filtertime=3;
delaytime=10000;
customsize=0;
cx=1024;
cy=768;
basepath="C:/WINDOWS/Lumaro/";
homepath="C:/PROGRAM FILES/LUMARO 5.0/";
randombegin=1;
stretchpic=1;
showlogo=0;
backimage="";
areaLeft=-242.3669;
areaTop=605.9968;
areaWidth=1211.834;
areaHeight=282.7985;
paperfile=new Array(
"C:/My Pictures/a.jpg",
"C:/My Pictures/b.jpg",
"D:/±ÚÖ½/c.jpg"
);
