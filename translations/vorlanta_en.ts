<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>要创建的文件已存在，是否覆盖？</source>
        <translation>The file to be created already exists. Overwrite it?</translation>
    </message>
    <message>
        <source> [y]是 [n]否 [Y]是，不再提示 [N]否，不再提示: </source>
        <translation> [y]es [n]o [Y]es, don&apos;t ask again [N]o, don&apos;t ask again: </translation>
    </message>
</context>
<context>
    <name>ConvertJob</name>
    <message>
        <source>请选择新文件类型？</source>
        <translation>Please choose the new file type.</translation>
    </message>
    <message>
        <source>没有需要进行类型转换的文件！</source>
        <translation>No files to convert!</translation>
    </message>
    <message>
        <source>类型转换成功！</source>
        <translation> Converted!</translation>
    </message>
    <message>
        <source>没有进行类型转换！</source>
        <translation> Not converted!</translation>
    </message>
</context>
<context>
    <name>ConvertTab</name>
    <message>
        <source>-指量类型转换规则-</source>
        <translation>-Conversion rules-</translation>
    </message>
    <message>
        <source>新文件类型：</source>
        <translation>New file type:</translation>
    </message>
    <message>
        <source>JPG格式文件(*.jpg)</source>
        <translation>JPG file (*.jpg)</translation>
    </message>
    <message>
        <source>Bmp位图文件(*.bmp)</source>
        <translation>BMP bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>GIF格式文件(*.gif)</source>
        <translation>GIF file (*.gif)</translation>
    </message>
    <message>
        <source>PNG格式文件(*.png)</source>
        <translation>PNG file (*.png)</translation>
    </message>
    <message>
        <source>TIF格式文件(*.tif)</source>
        <translation>TIF file (*.tif)</translation>
    </message>
    <message>
        <source>新文件存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>类型转换(&amp;R)</source>
        <translation>Conve&amp;rt</translation>
    </message>
    <message>
        <source>更多好工具！</source>
        <translation>More good tools!</translation>
    </message>
</context>
<context>
    <name>CropJob</name>
    <message>
        <source>“%1”不是有效的整数值。</source>
        <translation>“%1” is not a valid whole number.</translation>
    </message>
    <message>
        <source>没有需要进行剪裁的文件！</source>
        <translation>No files to crop!</translation>
    </message>
    <message>
        <source>剪裁完成！</source>
        <translation> Cropped!</translation>
    </message>
    <message>
        <source>剪裁失败！</source>
        <translation> Crop failed!</translation>
    </message>
</context>
<context>
    <name>CropTab</name>
    <message>
        <source>-剪切图形成规则-</source>
        <translation>-Crop rules-</translation>
    </message>
    <message>
        <source>剪裁左边距：</source>
        <translation>Left margin:</translation>
    </message>
    <message>
        <source>剪裁上边距：</source>
        <translation>Top margin:</translation>
    </message>
    <message>
        <source>剪裁下边距：</source>
        <translation>Bottom margin:</translation>
    </message>
    <message>
        <source>剪裁右边距：</source>
        <translation>Right margin:</translation>
    </message>
    <message>
        <source>单位：像素</source>
        <translation>Unit: pixels</translation>
    </message>
    <message>
        <source>可以为空</source>
        <translation>May be left empty</translation>
    </message>
    <message>
        <source>剪切图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建剪切图(&amp;C)</source>
        <translation>&amp;Crop Pictures</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>输出文件已存在，未覆盖</source>
        <translation>The output exists and was not replaced</translation>
    </message>
    <message>
        <source>不是图片或图片已损坏</source>
        <translation>Not a picture, or a damaged one</translation>
    </message>
    <message>
        <source>不支持的图片类型</source>
        <translation>Unsupported picture type</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>Cannot read</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>Cannot write</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>按本页设置不作处理</source>
        <translation>Left alone by the tab&apos;s settings</translation>
    </message>
    <message>
        <source>输出文件名无效</source>
        <translation>Invalid output name</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>FileListView</name>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>重命名(&amp;M)</source>
        <translation>Rena&amp;me</translation>
    </message>
    <message>
        <source>复制路径(&amp;P)</source>
        <translation>Copy &amp;Path</translation>
    </message>
    <message>
        <source>属性(&amp;R)</source>
        <translation>P&amp;roperties</translation>
    </message>
</context>
<context>
    <name>FolderTree</name>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>复制路径(&amp;P)</source>
        <translation>Copy &amp;Path</translation>
    </message>
    <message>
        <source>属性(&amp;R)</source>
        <translation>P&amp;roperties</translation>
    </message>
</context>
<context>
    <name>FontColorDialog</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation>Color:</translation>
    </message>
</context>
<context>
    <name>JobFrame</name>
    <message>
        <source>不能新建目录，请检查输入是否正确！</source>
        <translation>Cannot create the folder. Please check what you entered!</translation>
    </message>
    <message>
        <source>不能新建目录:</source>
        <translation>Cannot create folder:</translation>
    </message>
    <message>
        <source>请输入新文件存放目录？</source>
        <translation>Please enter the output folder.</translation>
    </message>
    <message>
        <source>新文件输出路径不存在，是否创建？</source>
        <translation>The output folder does not exist. Create it?</translation>
    </message>
    <message>
        <source>没有需要创建缩略图的文件！</source>
        <translation>No files to make thumbnails of!</translation>
    </message>
    <message>
        <source>请输入缩略图存放目录？</source>
        <translation>Please enter the thumbnail folder.</translation>
    </message>
    <message>
        <source>缩略图输出路径不存在，是否创建？</source>
        <translation>The thumbnail folder does not exist. Create it?</translation>
    </message>
    <message>
        <source>创建缩略图成功！</source>
        <translation> Thumbnail created!</translation>
    </message>
    <message>
        <source>创建缩略图失败！</source>
        <translation> Thumbnail failed!</translation>
    </message>
    <message>
        <source>处理完成！</source>
        <translation>Done!</translation>
    </message>
</context>
<context>
    <name>JobTab</name>
    <message>
        <source>执行结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>快速创建</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>高质量创建</source>
        <translation>High quality</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>正在关闭…</source>
        <translation>Closing…</translation>
    </message>
</context>
<context>
    <name>OptionsMenu</name>
    <message>
        <source>选项(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>按拍摄方向转正图片(&amp;R)</source>
        <translation>&amp;Rotate Pictures as Taken (EXIF Orientation)</translation>
    </message>
    <message>
        <source>保留元数据（EXIF、XMP、IPTC）(&amp;M)</source>
        <translation>Keep &amp;Metadata (EXIF, XMP, IPTC)</translation>
    </message>
    <message>
        <source>去除GPS位置信息(&amp;G)</source>
        <translation>Remove &amp;GPS Location</translation>
    </message>
    <message>
        <source>JPEG质量(&amp;Q)：%1...</source>
        <translation>JPEG &amp;Quality: %1...</translation>
    </message>
    <message>
        <source>JPEG质量（1-100，默认75；越高画质越好，文件越大）：</source>
        <translation>JPEG quality (1-100, default 75; higher is better and larger):</translation>
    </message>
</context>
<context>
    <name>PercentTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>宽％ </source>
        <translation>Width % </translation>
    </message>
    <message>
        <source>高％ </source>
        <translation>Height % </translation>
    </message>
    <message>
        <source>宽高强制约束</source>
        <translation>Link width and height</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>PixelTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>严格按宽高像素创建缩略图</source>
        <translation>Exactly this width and height</translation>
    </message>
    <message>
        <source>按宽高创建缩略图时保持原图比例（自动填充）</source>
        <translation>Keep the proportions (fill the rest)</translation>
    </message>
    <message>
        <source>按宽高创建缩略图时保持原图比例（自动裁减）</source>
        <translation>Keep the proportions (crop the rest)</translation>
    </message>
    <message>
        <source>请选择填充背景色</source>
        <translation>Choose the fill color</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>实际大小查看(&amp;T)</source>
        <translation>Ac&amp;tual Size</translation>
    </message>
    <message>
        <source>缩略预览(&amp;S)</source>
        <translation>&amp;Scaled</translation>
    </message>
    <message>
        <source>结果预览(&amp;V)</source>
        <translation>Result pre&amp;view</translation>
    </message>
    <message>
        <source>%1：%2 × %3 像素，%4 字节</source>
        <translation>%1: %2 × %3 pixels, %4 bytes</translation>
    </message>
    <message>
        <source>新文件名：%1</source>
        <translation>New name: %1</translation>
    </message>
    <message>
        <source>此图片不会生成输出文件</source>
        <translation>This picture would give no output file</translation>
    </message>
    <message>
        <source>图片大于 2500 万像素，按实际大小的 %1% 显示</source>
        <translation>Picture over 25 megapixels: shown at %1% of actual size</translation>
    </message>
</context>
<context>
    <name>RenameJob</name>
    <message>
        <source>没有需要重命名的文件！</source>
        <translation>No files to rename!</translation>
    </message>
    <message>
        <source>重命名成功！</source>
        <translation> Renamed!</translation>
    </message>
    <message>
        <source>重命名失败！</source>
        <translation> Rename failed!</translation>
    </message>
</context>
<context>
    <name>RenameTab</name>
    <message>
        <source> 重命名规则 </source>
        <translation> Rename rules </translation>
    </message>
    <message>
        <source>新文件名前缀：</source>
        <translation>New name prefix:</translation>
    </message>
    <message>
        <source>自动增加数字序号1、2、3...</source>
        <translation>Add a number 1, 2, 3...</translation>
    </message>
    <message>
        <source>增加随机产生三位字符</source>
        <translation>Add three random characters</translation>
    </message>
    <message>
        <source>文件重命名(&amp;R)</source>
        <translation>&amp;Rename Files</translation>
    </message>
</context>
<context>
    <name>ShellActions</name>
    <message>
        <source>名称：%1
位置：%2
类型：%3
大小：%4 字节
修改时间：%5</source>
        <translation>Name: %1
Location: %2
Type: %3
Size: %4 bytes
Modified: %5</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>TabControls</name>
    <message>
        <source>当前路径(&amp;C)</source>
        <translation>&amp;Current Folder</translation>
    </message>
    <message>
        <source>选择目录(&amp;B)</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>在原文件名后增加   </source>
        <translation>Add to the file name   </translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>suffix</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>prefix</translation>
    </message>
    <message>
        <source>：</source>
        <translation>:</translation>
    </message>
</context>
<context>
    <name>TerminalUi</name>
    <message>
        <source>已处理 %1/%2 张，每秒 %3 张，剩余约 %4</source>
        <translation>%1 of %2 done, %3 pictures/s, about %4 left</translation>
    </message>
</context>
<context>
    <name>ThumbnailRules</name>
    <message>
        <source>请正确设置缩略图创建规则！</source>
        <translation>Please set the thumbnail rules correctly!</translation>
    </message>
</context>
<context>
    <name>UnitAbout</name>
    <message>
        <source>技术支持：</source>
        <translation>Support:</translation>
    </message>
    <message>
        <source>?subject=关于Vorlanta</source>
        <translation>?subject=About Vorlanta</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UnitMain</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>升级信息</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source> 源文件指定：%1 </source>
        <translation> Source: %1 </translation>
    </message>
    <message>
        <source> 源文件指定：%1（文件夹已不存在） </source>
        <translation> Source: %1 (the folder no longer exists) </translation>
    </message>
    <message>
        <source>包含子目录中图片</source>
        <translation>Include pictures in subfolders</translation>
    </message>
    <message>
        <source>不能重命名为“%1”：名称无效或已存在。</source>
        <translation>Cannot rename to “%1”: the name is invalid or already taken.</translation>
    </message>
    <message>
        <source>按百分比生成缩略图</source>
        <translation>Thumbnails by Percentage</translation>
    </message>
    <message>
        <source>按宽和高像素生成缩略图</source>
        <translation>Thumbnails by Width and Height</translation>
    </message>
    <message>
        <source>按宽或高像素生成缩略图</source>
        <translation>Thumbnails by Width or Height</translation>
    </message>
    <message>
        <source>批量重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>批量类型转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>批量剪裁</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>批量设置水印标签</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>Unable to write to %1.</source>
        <translation>Unable to write to %1.</translation>
    </message>
</context>
<context>
    <name>UnitPath</name>
    <message>
        <source>选择目录：</source>
        <translation>Choose a folder:</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>UnitRewrite</name>
    <message>
        <source>要创建的文件已存在，是否覆盖？</source>
        <translation>The file to be created already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>不再提示</source>
        <translation>Don&apos;t ask again</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>WOrHJob</name>
    <message>
        <source>请选择创建缩略图的方式！</source>
        <translation>Please choose how to make the thumbnails!</translation>
    </message>
    <message>
        <source>创建缩略图成功。</source>
        <translation> Thumbnail created.</translation>
    </message>
    <message>
        <source>没有创建缩略图。</source>
        <translation> No thumbnail created.</translation>
    </message>
</context>
<context>
    <name>WOrHTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>缩略图宽：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>缩略图高：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>保持原图宽高比例不变             </source>
        <translation>Keep the proportions             </translation>
    </message>
    <message>
        <source>当源文件宽度已经小于缩略目标值时则不作处理</source>
        <translation>Leave pictures already narrower than this as they are</translation>
    </message>
    <message>
        <source>当源文件高度已经小于缩略目标值时则不作处理</source>
        <translation>Leave pictures already shorter than this as they are</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>WatermarkJob</name>
    <message>
        <source>没有需要进行处理的文件！</source>
        <translation>No files to process!</translation>
    </message>
    <message>
        <source>增加水印标签完成！</source>
        <translation> Watermark added!</translation>
    </message>
    <message>
        <source>增加水印标签失败！</source>
        <translation> Watermark failed!</translation>
    </message>
    <message>
        <source>水印添加完成！</source>
        <translation>Watermarks added!</translation>
    </message>
    <message>
        <source>请正确输入水印标签不透明度(100%为完全不透明)？</source>
        <translation>Please enter a valid opacity (100% is fully opaque).</translation>
    </message>
    <message>
        <source>请输入水印标签不透明度(100%为完全不透明)？</source>
        <translation>Please enter the opacity (100% is fully opaque).</translation>
    </message>
    <message>
        <source>请输入水印标签位置！</source>
        <translation>Please enter the watermark position!</translation>
    </message>
    <message>
        <source>请正确输入图片宽度？</source>
        <translation>Please enter a valid picture width.</translation>
    </message>
    <message>
        <source>请输入水印标签？</source>
        <translation>Please enter the watermark text.</translation>
    </message>
    <message>
        <source>请输入水印标签图片文件？</source>
        <translation>Please enter the watermark picture file.</translation>
    </message>
</context>
<context>
    <name>WatermarkTab</name>
    <message>
        <source>-水印标签设置规则-</source>
        <translation>-Watermark rules-</translation>
    </message>
    <message>
        <source>右底点</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>左顶点</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>图例</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>标签X值：</source>
        <translation>Label X:</translation>
    </message>
    <message>
        <source>Y值：</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>不透明度%   </source>
        <translation>Opacity %   </translation>
    </message>
    <message>
        <source>文字水印</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>图片水印</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>水印标签：</source>
        <translation>Watermark text:</translation>
    </message>
    <message>
        <source>标签字体：</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>水印图片：</source>
        <translation>Watermark picture:</translation>
    </message>
    <message>
        <source>新图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>图片宽度小于：</source>
        <translation>Skip pictures narrower than:</translation>
    </message>
    <message>
        <source>像素时不处理跳过</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>创建水印标签(&amp;C)</source>
        <translation>&amp;Create Watermarks</translation>
    </message>
</context>
<context>
    <name>WindowJobUi</name>
    <message>
        <source>已停止：还有 %1 张图片未处理。</source>
        <translation>Stopped. Pictures left undone: %1.</translation>
    </message>
    <message>
        <source>已停止：图片均未处理。</source>
        <translation>Stopped: no pictures were processed.</translation>
    </message>
</context>
</TS>
