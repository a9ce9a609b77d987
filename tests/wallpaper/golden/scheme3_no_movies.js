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
areaLeft=290.8402;
areaTop=242.3987;
areaWidth=345.3728;
areaHeight=199.979;
paperfile=new Array(
"C:/My Pictures/a.jpg",
"C:/My Pictures/b.jpg",
"D:/±ÚÖ½/c.jpg"
);
